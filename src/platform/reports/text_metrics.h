#pragma once
// Text measurement in millimetres, the same on every device.

#include "font.h"

#include <QFont>
#include <QString>
#include <QStringList>

namespace reports {

/// Fonts are set in pixels of 1/720 inch (tenths of a point), which keeps layout and drawing
/// independent of any device's resolution.
constexpr double unitsPerMm = 720.0 / 25.4;

/// The Qt font of a report font, sized in tenths of a point.
QFont qtFont(const Font& font);

/// Width of a single line of text.
double textWidth(const QString& text, const Font& font);
/// Distance from one line of text to the next.
double lineHeight(const Font& font);
/// Distance from the top of a line to its baseline.
double ascent(const Font& font);
/// Splits text into lines: at line breaks (empty lines kept) and, with wordWrap, at blanks so
/// that each line fits the width; a word wider than the width stays whole on its own line.
QStringList wrapText(const QString& text, double width, const Font& font, bool wordWrap);

} // namespace reports
