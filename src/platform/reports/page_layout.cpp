/*
 * Turns a report's page set-up into a Qt page layout in millimetres with zero margins.
 */
#include "page_layout.h"

#include "report.h"

#include <QPageSize>

namespace reports {

QPageLayout pageLayoutOf(const PageSetup& setup) {
    // The fuzzy match also accepts a standard size given slightly off or with its sides swapped.
    const QPageSize size(setup.paperSize, QPageSize::Millimeter, QString(),
                         QPageSize::FuzzyOrientationMatch);
    return QPageLayout(size,
                       setup.orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                   : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace reports
