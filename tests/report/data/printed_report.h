#pragma once
// The report bound to its handlers over the fixture database, produced as the window does, on
// each backend.

#include "platform/reports/filler.h"
#include "report/data/report_bands.h"
#include "report/data/report_layout.h"
#include "report_fixture.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace report::test {

class PrintedReport : public testing::TestWithParam<testpg::Backend> {
protected:
    void SetUp() override {
        base.skipWithoutServer();
        if (IsSkipped() || HasFatalFailure())
            return;
        bindBandHandlers(report, [this] {
            ++logoCalls;
            if (logoFails)
                throw std::runtime_error("no logo");
            QImage logo(4, 4, QImage::Format_RGB32);
            logo.fill(Qt::red);
            return logo;
        });
    }

    // What the window reads and opens before producing the report.
    void open() {
        report.inputs = {filters, cfopLines};
        base.open(report.Q_Relatorio, relatorioSql(), filters);
    }

    std::vector<reports::Page> produce() {
        runningValues() = {};
        open();
        return reports::producePages(report.ppReport1);
    }

    static QStringList texts(const std::vector<reports::Page>& pages, const QString& item) {
        QStringList out;
        for (const reports::Page& page : pages)
            out << page.textsOf(item);
        return out;
    }

    ReportDatabase base{GetParam()};
    ConferenciaReport report;
    FilterValues filters = ReportDatabase::january();
    QStringList cfopLines;
    int logoCalls = 0;
    bool logoFails = false;
};

} // namespace report::test
