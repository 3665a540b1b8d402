#pragma once
// Checks of what a page draws, for report tests that look at the drawn page rather than at
// its text layer (which keeps a clipped text whole).

#include "platform/reports/page.h"

#include <QImage>
#include <QStringList>

namespace reports::test {

/// The page painted by the painter renderer on a white image of `pixelsPerMm`.
QImage renderPage(const Page& page, double pixelsPerMm);

/// The value runs (texts of digits, separators, signs and parentheses) whose drawn ink is
/// narrower than the text's measured width: each is rendered alone, so whatever clipping the
/// renderer applies shows. One description per cut run.
QStringList cutValues(const Page& page);

/// Texts on one line whose drawn ink comes closer than a space of the larger of their fonts,
/// where at least one of them is a value: two values must never read as one. One description
/// per pair.
QStringList crampedValues(const Page& page);

/// Everything drawn across or over a text (a rule through it, a box edge, a check box, another
/// text) and boxes that overlap without one holding the other. One description per fault.
QStringList crossings(const Page& page);

} // namespace reports::test
