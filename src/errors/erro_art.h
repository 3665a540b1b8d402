#pragma once
// Internal: the exception window's pictures, drawn at run time.

#include <QPixmap>

namespace errors {

/// The background artwork: white with a navy band on the left and a thin rule at the bottom.
QPixmap backgroundArt(QSize size);
/// The message icon: an amber warning disc with a white exclamation mark.
QPixmap messageIcon(QSize size);

} // namespace errors
