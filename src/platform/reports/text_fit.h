#pragma once
// Internal: fits printed values to the page, so that a value is never cut.

#include "page.h"

#include <QString>
#include <vector>

namespace reports {

/// Whether a text reads as a value (a number, a date, a time, a code): digits with signs,
/// separators and parentheses only.
bool isValueText(const QString& text);

/// Fits the whole runs among a band's items (band coordinates, the band `width` wide). A run
/// wider than its box grows away from its alignment (both ways when centred) while nothing
/// else is drawn there on its line; when that room is not enough, its font shrinks until the
/// text fits, keeping the baseline. Texts on one line keep at least a space of the larger font
/// apart unless a drawing stands between them: a run that comes nearer than that to another
/// text, grown or not, shrinks too.
void fitWholeRuns(std::vector<DisplayItem>& items, double width);

} // namespace reports
