// Pipelines over row sources, and device names.
#include "platform/core/errors.h"
#include "platform/reports/pipeline.h"
#include "platform/reports/report.h"

#include <gtest/gtest.h>

namespace reports {
namespace {

TEST(PipelineTest, FieldsByNameWithoutCaseAndEofKeepsTheLastRow) {
    MemoryRowSource rows({"Codigo", "NOME"});
    rows.append({core::Variant(1), core::Variant("um")});
    rows.append({core::Variant(2), core::Variant("dois")});
    DataPipeline pipeline(rows, "p");

    pipeline.first();
    EXPECT_EQ(pipeline.value("codigo").toInt(), 1);
    EXPECT_EQ(pipeline.value("Nome").toString(), "um");
    EXPECT_EQ(rows.fieldType(0), core::VarType::Integer);
    pipeline.next();
    // The second next() runs past row 2: eof becomes true, but the values are still those of row
    // 2.
    pipeline.next();
    EXPECT_TRUE(pipeline.eof());
    EXPECT_EQ(pipeline.value("CODIGO").toInt(), 2);
    // Moving to a valid row clears eof again; an index outside the two rows throws.
    pipeline.moveTo(0);
    EXPECT_FALSE(pipeline.eof());
    EXPECT_EQ(pipeline.value("CODIGO").toInt(), 1);
    EXPECT_THROW(pipeline.moveTo(5), core::Error);
    EXPECT_THROW(pipeline.value("OUTRO"), core::Error);
}

TEST(PipelineTest, ReopenedSourceWithOtherColumnsIsReindexed) {
    MemoryRowSource rows({"A"});
    rows.append({core::Variant(1)});
    DataPipeline pipeline(rows);
    pipeline.first();
    EXPECT_EQ(pipeline.value("A").toInt(), 1);

    // The assignment replaces the content of the object the pipeline already refers to. "A" moves
    // from column 0 to column 1, so an index remembered from before would read 7 instead of 8.
    rows = MemoryRowSource({"B", "A"});
    rows.append({core::Variant(7), core::Variant(8)});
    pipeline.first();
    EXPECT_EQ(pipeline.value("B").toInt(), 7);
    EXPECT_EQ(pipeline.value("A").toInt(), 8);
}

TEST(PipelineTest, EmptySourceIsAtEof) {
    MemoryRowSource rows({"A"});
    DataPipeline pipeline(rows);
    pipeline.first();
    EXPECT_TRUE(pipeline.eof());
    // With no row to read, a known field gives a missing value, whereas an unknown name throws.
    EXPECT_TRUE(pipeline.value("A").isMissing());
}

TEST(PipelineTest, DeviceNames) {
    // Device names are matched without regard to case, so "screen" finds Screen; an unknown name
    // throws instead of falling back to a default.
    EXPECT_EQ(deviceTypeFromName("PDFFile"), DeviceType::PdfFile);
    EXPECT_EQ(deviceTypeFromName("screen"), DeviceType::Screen);
    EXPECT_EQ(deviceTypeName(DeviceType::Printer), "Printer");
    EXPECT_THROW(deviceTypeFromName("Archive"), core::Error);
}

} // namespace
} // namespace reports
