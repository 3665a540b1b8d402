// One picture of the data for a group of reads on both backends: rows another workstation
// commits meanwhile stay out until the snapshot ends, which it does on every path.

#include "fixture.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/read_snapshot.h"

#include <sqlite3.h>
#include <stdexcept>

namespace dbtest {
namespace {

class SnapshotTest : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // WAL lets a reader keep its picture while another connection commits. With a rollback
        // journal the open read would hold up the other station's commit.
        if (backend() == testpg::Backend::Sqlite) {
            ASSERT_EQ(journalMode("WAL"), QStringLiteral("wal"));
        }
        other_ = std::make_unique<db::Database>();
        other_->setDatabaseName(QStringLiteral("Outra_Estacao"));
        other_->setParams(params_);
    }

    void TearDown() override {
        // The second connection goes before the base class tears down the database it points to.
        other_.reset();
        BackendTest::TearDown();
    }

    /// Sets the SQLite file's journal mode; returns the mode it has then.
    QString journalMode(const char* mode) {
        // A raw connection makes the change and is closed again at once: WAL mode is stored in the
        // file, so connections opened later find it.
        sqlite3* raw = nullptr;
        sqlite3_open(path_.toUtf8().constData(), &raw);
        QString result;
        sqlite3_exec(
            raw, (QByteArray("PRAGMA journal_mode = ") + mode).constData(),
            [](void* out, int, char** values, char**) {
                *static_cast<QString*>(out) = QString::fromUtf8(values[0]);
                return 0;
            },
            &result, nullptr);
        sqlite3_close(raw);
        return result;
    }

    /// Another workstation commits a new row of VAREK.A.
    void otherCommits(int id, double valor) {
        db::Query q;
        q.setDatabaseName(QStringLiteral("Outra_Estacao"));
        q.setSqlText(QStringLiteral("INSERT INTO VAREK.A (ID, NOME, VALOR) VALUES (:id, 'novo', "
                                    ":valor)"));
        q.paramByName(QStringLiteral("id")).setValue(core::Variant(id));
        q.paramByName(QStringLiteral("valor")).setValue(core::Variant(valor));
        q.execSql();
    }

    /// The rows of VAREK.A read one by one, as a report's detail band reads them: their count
    /// and the sum of their values.
    QStringList detail() {
        // NVL makes a missing value count as 0, so the fixture rows give 3 and 1112.60 (10.5 + 0 +
        // 1102.1). Two fixed decimals keep floating-point noise out of the comparison with
        // summary().
        db::Query q;
        q.setDatabaseName(QStringLiteral("Data_Base"));
        q.setSqlText(QStringLiteral("SELECT ID, NVL(VALOR, 0) VALOR FROM VAREK.A ORDER BY ID"));
        q.open();
        int count = 0;
        double sum = 0;
        for (; !q.eof(); q.next()) {
            ++count;
            sum += q.fieldByName(QStringLiteral("VALOR")).asFloat();
        }
        return {QString::number(count), QString::number(sum, 'f', 2)};
    }

    /// The same as a summary statement computes it.
    QStringList summary() {
        db::Query q;
        q.setDatabaseName(QStringLiteral("Data_Base"));
        q.setSqlText(QStringLiteral("SELECT COUNT(*), NVL(SUM(VALOR), 0) FROM VAREK.A"));
        q.open();
        return {QString::number(q.field(0).asFloat()),
                QString::number(q.field(1).asFloat(), 'f', 2)};
    }

    std::unique_ptr<db::Database> other_;
};

INSTANTIATE_TEST_SUITE_P(Backends, SnapshotTest, testpg::backends(), testpg::backendName);

TEST_P(SnapshotTest, SummaryAgreesWithTheDetailWhileAnotherStationCommits) {
    const QStringList before = detail();
    {
        const db::ReadSnapshot snapshot(QStringLiteral("Data_Base"));
        EXPECT_TRUE(snapshot.owned());
        // This read comes before the other station's commit, so the picture has been taken by
        // then. The commit has to succeed while the snapshot is still open.
        const QStringList read = detail();
        EXPECT_EQ(read, before);
        otherCommits(4, 1000);
        EXPECT_EQ(summary(), read) << "the summary saw a note the detail never printed";
        EXPECT_EQ(detail(), read);
    }
    // Three rows and 1112.60 before, plus the new row of 1000, give 4 and 2112.60.
    EXPECT_EQ(summary(), (QStringList{QStringLiteral("4"), QStringLiteral("2112.60")}))
        << "the other station's note shows once the snapshot ends";
}

TEST_P(SnapshotTest, AnExceptionEndsTheSnapshotAndLaterWritesCommit) {
    try {
        // The throw leaves the block early, so it is the snapshot's destructor that has to end it.
        const db::ReadSnapshot snapshot(QStringLiteral("Data_Base"));
        detail();
        throw std::runtime_error("report failed");
    } catch (const std::runtime_error&) {
    }
    exec(QStringLiteral("INSERT INTO VAREK.A (ID, NOME, VALOR) VALUES (5, 'cinco', 5)"));
    exec(QStringLiteral("BEGIN UPDATE VAREK.A SET VALOR = 6 WHERE ID = 5; END;"));
    // Checked through the other station, because the writing connection would see its own rows
    // even if they were never committed. The value 6 proves both the insert of 5 and the update
    // made by the block.
    db::Query q;
    q.setDatabaseName(QStringLiteral("Outra_Estacao"));
    q.setSqlText(QStringLiteral("SELECT VALOR FROM VAREK.A WHERE ID = 5"));
    q.open();
    ASSERT_FALSE(q.eof()) << "the write after the snapshot was never committed";
    EXPECT_EQ(q.field(0).asFloat(), 6.0);
}

TEST_P(SnapshotTest, AnInnerSnapshotJoinsTheOuterOneAndLeavesItOpen) {
    const QStringList read = detail();
    {
        const db::ReadSnapshot outer(QStringLiteral("Data_Base"));
        detail();
        {
            // Built from the connection handle instead of the name, on a connection that already
            // has a snapshot: it owns none, and its end must leave the outer one alone.
            const db::ReadSnapshot inner(*database_->handle());
            EXPECT_FALSE(inner.owned());
            otherCommits(4, 1000);
        }
        EXPECT_EQ(summary(), read) << "the inner snapshot ended the outer one";
    }
    EXPECT_EQ(summary().value(0), QStringLiteral("4"));
}

TEST_P(SnapshotTest, AStatementFailingInsideLeavesTheSnapshotUsableToItsEnd) {
    {
        const db::ReadSnapshot snapshot(QStringLiteral("Data_Base"));
        const QStringList read = detail();
        EXPECT_FALSE(errorOf(QStringLiteral("SELECT VALOR / 0 FROM VAREK.A")).isEmpty());
        otherCommits(4, 1000);
        // PostgreSQL refuses further statements in a transaction after one has failed, until it is
        // rolled back, so the read after the error is checked on SQLite only.
        if (backend() == testpg::Backend::Sqlite) {
            EXPECT_EQ(summary(), read);
        }
    }
    EXPECT_EQ(summary().value(0), QStringLiteral("4")) << "the snapshot did not end";
    // A write on the same connection must work and be counted even after the failed statement.
    exec(QStringLiteral("INSERT INTO VAREK.A (ID, NOME, VALOR) VALUES (5, 'cinco', 5)"));
    EXPECT_EQ(summary().value(0), QStringLiteral("5"));
}

class SqliteSnapshotTest : public DbTest {};

TEST_F(SqliteSnapshotTest, ARollbackJournalFileGetsNoSnapshotSoWritersAreNotLockedOut) {
    database_->open();
    const db::ReadSnapshot snapshot(QStringLiteral("Data_Base"));
    EXPECT_FALSE(snapshot.owned());
    rows(QStringLiteral("SELECT COUNT(*) FROM VAREK.A"));
    db::Database other;
    other.setDatabaseName(QStringLiteral("Outra_Estacao"));
    other.setParams(params_);
    db::Query q;
    q.setDatabaseName(QStringLiteral("Outra_Estacao"));
    q.setSqlText(QStringLiteral("INSERT INTO VAREK.A (ID, NOME) VALUES (4, 'quatro')"));
    // With a rollback journal a commit needs the file to itself, so a read transaction still open
    // on the first connection would make this insert fail as locked.
    q.execSql();
    // The snapshot object is still in scope, yet the new row shows, since it holds no picture of
    // the data.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM VAREK.A")).value(0).value(0),
              QStringLiteral("4"));
}

} // namespace
} // namespace dbtest
