#pragma once
// Draws page display lists with a QPainter, on any device.

class QPainter;

namespace reports {

struct Page;

/// Scales the painter so that one unit is a millimetre on its device.
void useMillimetres(QPainter& painter);

/// Draws a page; the painter's units must be millimetres from the paper's top-left corner.
/// Texts wider than their box are clipped to it, except whole runs (values), drawn as given.
void drawPage(QPainter& painter, const Page& page);

} // namespace reports
