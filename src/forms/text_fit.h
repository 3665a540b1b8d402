#pragma once
// Controls laid out at design sizes that grow where their text needs more room: the fonts
// here may be wider than the ones the sizes were chosen for.

#include <QString>

class QLineEdit;
class QWidget;

namespace forms {

/// Widens `control` to the width its text needs (its size hint) when its design width is less;
/// it keeps its position. Returns its right edge (x + width).
int growToText(QWidget* control);

/// The width at which `edit` shows `sample` whole in its own font, frame and margins included.
int lineEditWidthFor(const QLineEdit& edit, const QString& sample);

} // namespace forms
