#pragma once
// Internal: lays out one band's items into a block.

#include "block.h"
#include "platform/core/datetime.h"

namespace reports {

class Band;
class DataPipeline;

struct LayoutContext {
    /// The pipeline of the report that owns the band.
    DataPipeline* pipeline = nullptr;
    int pageNumber = 1;
    core::DateTime printTime;
    /// Width of the band: values may grow up to its edges.
    double width = 0;
};

/// Lays out a band as it stands now (after its before-print ran); runs its subreports.
Block layoutBand(const Band& band, const LayoutContext& context);

} // namespace reports
