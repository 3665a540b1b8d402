#pragma once
// TF_Global_Form5: the look shared by the form family.

#include "speed_button.h"

#include <QDialog>

class QFrame;
class QHBoxLayout;

namespace forms {

/// A fixed-size, screen-centred window with a white toolbar strip at the top
/// ("<Inserir um Título>" until a descendant names it). Descendants add their toolbar buttons
/// with AddToolButton / AddDivider and lay out their controls on ClientArea. Every widget's
/// object name is its component name.
class TF_Global_Form5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);

    QWidget* Panel_ToolBar;
    QWidget* Panel_TopToolBar;
    QWidget* ToolBar1;
    QWidget* Panel_Separator_1;
    QFrame* Bevel_Panel;
    /// Where a descendant lays out its controls, below the toolbar.
    QWidget* ClientArea;

protected:
    /// Appends a flat toolbar button (65 x 26, glyph area above the bold navy caption).
    TSpeedButton* AddToolButton(const QString& name, const QString& caption, const QString& hint);
    /// Appends an empty divider `width` pixels wide.
    QWidget* AddDivider(const QString& name, int width);

private:
    QHBoxLayout* toolLayout_;
};

} // namespace forms
