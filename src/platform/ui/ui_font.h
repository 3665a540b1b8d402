#pragma once
// The product's interface font.

#include <QFont>

namespace ui {

/// Liberation Sans at 8 points: the size the windows were laid out for, in a face that is
/// metric-compatible with Arial and ships with the product (fonts-liberation2), so text widths
/// do not depend on whatever sans-serif face fontconfig picks. Every window of the product sets
/// it on itself; erp-host makes it the application's font.
QFont interfaceFont();

} // namespace ui
