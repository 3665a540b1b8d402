#pragma once
// An ERP database whose prepared session is the library's "Data_Base", a log of the statements
// that session runs and recorded message boxes. Modal windows: testsupport::modalsDuring.

#include "platform/core/format_settings.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/ui/ui.h"
#include "support/erpdb_fixture.h"
#include "support/modal.h"

#include <QDate>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

using testsupport::modalsDuring;

class ErrorsTest : public ::testing::Test {
protected:
    ErrorsTest();
    ~ErrorsTest() override;

    /// Company 1 "Empresa Teste" exists; the session's current company is `company`.
    void connect(int company = 1, bool prepare = true);
    /// Runs SQLite statements on the session's own connection (its private tables).
    void execOnSession(const QString& sql);
    void addInconsistency(int company, const QDate& date, qint64 chave, const QString& especie,
                          const QString& documento, const QString& descricao);
    /// Rows now in the session's inconsistency table.
    int inconsistencyRows();
    /// The logged statements that contain `needle`.
    QStringList statements(const QString& needle) const;

    erpdb::test::ErpDatabase erp_;
    core::ScopedFormatSettings settings_;
    QStringList messages_;
    ui::ScopedResponders responders_;
    std::unique_ptr<db::Connection> connection_;
    db::Database database_;
    QStringList log_;
};
