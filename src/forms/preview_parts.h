#pragma once
// The preview's toolbar parts, shared by the files of TF_Preview.

#include <QStyle>

class QFrame;
class QString;
class QWidget;

namespace forms {

class TSpeedButton;

/// A sunken panel of the toolbar with its caption centred on top; controls go below it.
QFrame* loweredPanel(const QString& name, const QString& caption, int width, int height,
                     QWidget* parent);
/// A small icon button of a panel, its hint as the tooltip.
TSpeedButton* pageButton(const char* name, const char* hint, QStyle::StandardPixmap glyph,
                         QWidget* parent);

} // namespace forms
