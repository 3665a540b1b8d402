#pragma once
// Internal: the Qt page layout of a report's page set-up, without margins (the layout places
// everything from the paper's corner).

#include <QPageLayout>

namespace reports {

struct PageSetup;

QPageLayout pageLayoutOf(const PageSetup& setup);

} // namespace reports
