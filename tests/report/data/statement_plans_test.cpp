// How each backend plans the report's statements over a database with years of history: the
// notes and tax lines are read for the period's notes (and Q_ResumoCFOP for its one note) by
// index, never by a whole read of either table. A translation that stopped carrying the
// period into the grouped tax view would read every tax line the database holds.
#include "platform/db/driver.h"
#include "platform/db/query.h"
#include "report/data/report_statements.h"
#include "report_fixture.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>

namespace report::test {
namespace {

constexpr int kHistoryNotes = 10000;

// One read of a table in a plan, as the backend describes it.
struct TableRead {
    QString table;  // NOTA_ENTRADA or TRIBUTACAO_ENTRADA
    QString method; // the server's node type; in SQLite's program "seek" or "whole"
    QString condition;
};

void collectServerReads(const QJsonObject& node, QList<TableRead>& reads) {
    static const QSet<QString> large{QStringLiteral("NOTA_ENTRADA"),
                                     QStringLiteral("TRIBUTACAO_ENTRADA")};
    const QString relation = node.value(QLatin1String("Relation Name")).toString();
    if (large.contains(relation)) {
        const QString cond = node.value(QLatin1String("Index Cond")).toString() +
                             node.value(QLatin1String("Recheck Cond")).toString();
        reads.append({relation, node.value(QLatin1String("Node Type")).toString(), cond});
    }
    for (const QJsonValue child : node.value(QLatin1String("Plans")).toArray())
        collectServerReads(child.toObject(), reads);
}

class StatementPlans : public testing::TestWithParam<testpg::Backend> {
protected:
    void SetUp() override {
        base.skipWithoutServer();
        if (IsSkipped() || HasFatalFailure())
            return;
        addHistory();
    }

    // Three years of notes before the report's January, two tax lines each, and the
    // statistics a database in use has.
    void addHistory() {
        QStringList notes;
        QStringList lines;
        const QDate first(2023, 1, 1);
        for (int i = 0; i < kHistoryNotes; ++i) {
            const int key = 100000 + i;
            const QString day =
                first.addDays(i % 1095).toString(Qt::ISODate) + QStringLiteral(" 00:00:00");
            notes << QStringLiteral("(%1, %2, 1, 1, 10, '%3', '%3', '%3', 100)")
                         .arg(key)
                         .arg(i)
                         .arg(day);
            lines << QStringLiteral("(%1, %2, 1102, 1, 1, 100, 12, 12)").arg(2 * key).arg(key)
                  << QStringLiteral("(%1, %2, 1102, 2, 1, 100, 5, 5)").arg(2 * key + 1).arg(key);
        }
        base.addNotes(notes, lines);
        base.erp().exec(QStringLiteral("ANALYZE"));
    }

    // The root pages of the two large tables and their indexes in the SQLite file.
    QMap<int, QString> rootPages() {
        auto pages = base.session().driver().createResult(QStringLiteral(
            "SELECT rootpage, substr(tbl_name, 11) FROM sqlite_schema WHERE tbl_name IN "
            "('VAREK_MAT.NOTA_ENTRADA', 'VAREK_MAT.TRIBUTACAO_ENTRADA') AND rootpage > 0"));
        pages->exec({}, {}, {});
        QMap<int, QString> tables;
        while (pages->next())
            tables.insert(pages->value(0, db::FieldType::String).toString().toInt(),
                          pages->value(1, db::FieldType::String).toString());
        return tables;
    }

    // How the backend reads the two large tables for `query` with its binds as they are.
    QList<TableRead> reads(db::Query& query) {
        db::Driver& driver = base.session().driver();
        const db::Translation t = driver.translate(query.sqlText(), query.bindTypes());
        const db::TranslatedStatement& statement = t.statements.front();
        std::vector<db::Param> values;
        for (const QString& name : t.paramNames)
            values.push_back(query.paramByName(name));
        const bool server = GetParam() == testpg::Backend::PostgreSql;
        auto plan = driver.createResult(
            (server ? QStringLiteral("EXPLAIN (FORMAT JSON) ") : QStringLiteral("EXPLAIN ")) +
            statement.sql);
        plan->exec(t.paramNames, values, statement.boundTexts);
        QList<TableRead> found;
        if (server) {
            EXPECT_TRUE(plan->next());
            const QJsonArray doc =
                QJsonDocument::fromJson(plan->value(0, db::FieldType::String).toString().toUtf8())
                    .array();
            collectServerReads(doc.at(0).toObject().value(QLatin1String("Plan")).toObject(), found);
            return found;
        }
        // SQLite's program: a cursor on either table or one of its indexes that is ever
        // rewound reads it from its first row; the others only seek.
        const QMap<int, QString> tables = rootPages();
        QMap<int, QString> cursors;
        while (plan->next()) {
            const QString opcode = plan->value(1, db::FieldType::String).toString();
            const int cursor = plan->value(2, db::FieldType::String).toString().toInt();
            const int page = plan->value(3, db::FieldType::String).toString().toInt();
            const int schema = plan->value(4, db::FieldType::String).toString().toInt();
            if (opcode == QLatin1String("OpenRead") && schema == 0 && tables.contains(page)) {
                cursors.insert(cursor, tables.value(page));
                found.append({tables.value(page), QStringLiteral("seek"), QString()});
            } else if ((opcode == QLatin1String("Rewind") || opcode == QLatin1String("Last")) &&
                       cursors.contains(cursor)) {
                found.append({cursors.value(cursor), QStringLiteral("whole"), opcode});
            }
        }
        return found;
    }

    // Whether a read finds its rows through the index on one of `columns`: on the server an
    // index condition on one of them; in SQLite's program, a cursor that only seeks.
    bool byIndexOn(const TableRead& read, const QStringList& columns) const {
        if (GetParam() != testpg::Backend::PostgreSql)
            return read.method == QLatin1String("seek");
        return read.method != QLatin1String("Seq Scan") &&
               std::any_of(columns.begin(), columns.end(),
                           [&](const QString& c) { return read.condition.contains(c); });
    }

    // Every read of the notes starts from the period or a note's key, every read of the tax
    // lines from a note's key.
    void expectPeriodReads(db::Query& query) {
        const QList<TableRead> found = reads(query);
        ASSERT_FALSE(found.isEmpty());
        for (const TableRead& read : found) {
            const QStringList keys = read.table == QLatin1String("NOTA_ENTRADA")
                                         ? QStringList{QStringLiteral("DATA_LIVRO"),
                                                       QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")}
                                         : QStringList{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")};
            EXPECT_TRUE(byIndexOn(read, keys))
                << read.table.toStdString() << ": " << read.method.toStdString() << " "
                << read.condition.toStdString();
        }
    }

    void prepare(db::Query& query, const QStringList& sql) {
        query.setDatabaseName(QStringLiteral("Data_Base"));
        query.setSql(sql);
        bindFilterParams(query, ReportDatabase::january());
    }

    ReportDatabase base{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Backends, StatementPlans, testpg::backends(), testpg::backendName);

// One test per backend: the history takes a while to insert.
TEST_P(StatementPlans, ReadThePeriodsNotesAndTheirLinesByIndex) {
    {
        SCOPED_TRACE("Q_Relatorio");
        db::Query query;
        prepare(query, relatorioSql());
        expectPeriodReads(query);
    }
    {
        SCOPED_TRACE("Q_ResumoGeral");
        db::Query query;
        prepare(query, resumoGeralSql());
        expectPeriodReads(query);
    }
    SCOPED_TRACE("Q_ResumoCFOP");
    db::Query query;
    query.setDatabaseName(QStringLiteral("Data_Base"));
    query.setSql(resumoCfopSql());
    bindResumoCfopParams(query, 1, QStringLiteral("1102"));
    const QList<TableRead> found = reads(query);
    ASSERT_FALSE(found.isEmpty());
    for (const TableRead& read : found) {
        EXPECT_EQ(read.table, QStringLiteral("TRIBUTACAO_ENTRADA"));
        EXPECT_TRUE(byIndexOn(read, {QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")}))
            << read.method.toStdString() << " " << read.condition.toStdString();
    }
}

} // namespace
} // namespace report::test
