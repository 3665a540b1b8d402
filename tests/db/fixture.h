#pragma once
// A database with a small schema in Oracle types (an SQLite file, or a scratch database on a
// PostgreSQL server), a Database "Data_Base" over it, and helpers that run Oracle statements
// and return their rows as text.

#include "platform/core/format_settings.h"
#include "platform/core/variant.h"
#include "platform/db/database.h"
#include "support/pg_server.h"

#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

struct sqlite3;

/// Readable QString values in test failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace dbtest {

using Params = std::vector<std::pair<QString, core::Variant>>;
using Rows = QList<QStringList>;

/// Shown for a Null value in Rows.
inline const QString kNull = QStringLiteral("<null>");

/// A statement of a table of cases: its Oracle text, its parameters and the rows it gives.
struct StatementCase {
    const char* name;
    const char* sql;
    Params params;
    Rows expected;
};

/// One expected row of a StatementCase.
inline QStringList row(std::initializer_list<QString> values) {
    return QStringList(values);
}

class DbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    /// The backend the test runs on; SQLite unless a parametrised test says otherwise.
    virtual testpg::Backend backend() const { return testpg::Backend::Sqlite; }

    /// Runs SQLite statements on the file directly (fixture data).
    void setup(const char* sql);
    /// Runs statements of the server's dialect as its administrator (fixture data).
    void serverSetup(const char* sql);
    /// Opens an Oracle query with the parameters and reads every row as text.
    Rows rows(const QString& sql, const Params& params = {});
    /// Runs an Oracle statement that returns no rows.
    void exec(const QString& sql, const Params& params = {});
    /// The Oracle message of the error the statement raises (empty when none).
    QString errorOf(const QString& sql, const Params& params = {});

    QString path_;
    QStringList params_;
    std::unique_ptr<db::Database> database_;

private:
    void setUpServer();

    QTemporaryDir dir_;
    testpg::ServerDatabase* server_ = nullptr;
    sqlite3* raw_ = nullptr;
    int hook_ = 0;
    std::unique_ptr<core::ScopedFormatSettings> format_;
};

/// A DbTest that runs once per backend, with the same expected results (TEST_P, and
/// INSTANTIATE_TEST_SUITE_P(Backends, Suite, testpg::backends(), testpg::backendName)).
class BackendTest : public DbTest, public ::testing::WithParamInterface<testpg::Backend> {
protected:
    testpg::Backend backend() const override { return GetParam(); }
};

} // namespace dbtest
