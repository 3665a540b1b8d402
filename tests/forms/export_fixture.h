/*
 * Gives each test a small product table and a form to export it with. The constructor writes the
 * table into a temporary folder with plain SQLite, then points the database and the query at it by
 * name; open() runs the SELECT that the exports read. Message boxes go to a recording callback
 * that replies with `answer`, so a test sets its answer before exporting and reads `messages`
 * afterwards. Workbooks come back as JSON through a Python process.
 */
#pragma once
// The export routines' fixture: a product table in an SQLite file opened as "Data_Base", a print
// form to export with, recorded message boxes, and a reader of .xlsx files (openpyxl).

#include "erpdb/erpdb.h"
#include "forms/print_form.h"
#include "platform/core/format_settings.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <vector>

class ExportTest : public ::testing::Test {
protected:
    ExportTest() : settings_(core::FormatSettings::brazilian()), responders_(recordMessages()) {
        // The table is the ERP's, made by hand: the layer reads it in the ERP's schemas.
        erpdb::configureDatabaseLayer();
        const QString file = dir.filePath(QStringLiteral("erp.db"));
        sqlite3* db = nullptr;
        sqlite3_open(file.toUtf8().constData(), &db);
        // The quoted table name is one SQLite identifier with a dot in it, while open() writes it
        // unquoted. The rows mix NULLs, a time of day, and texts that look like a number, a date
        // and a formula, so that a conversion of text by an export shows up.
        const char* sql = R"(
            CREATE TABLE "VAREK_MAT.PRODUTO" (CODIGO NUMBER, DESCRICAO VARCHAR2(60),
                PRECO NUMBER(15,2), CADASTRO DATE, REFERENCIA VARCHAR2(20));
            INSERT INTO "VAREK_MAT.PRODUTO" VALUES
                (1, 'Parafuso', 12.5, '2024-02-01 00:00:00', '123'),
                (2, 'Porca', NULL, '2024-03-15 14:30:00', '01/02/2024'),
                (3, NULL, 1234.75, NULL, '=1+1');)";
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        database.setDatabaseName(QStringLiteral("Data_Base"));
        database.setParams({QStringLiteral("SERVER NAME=") + file});
        query.setDatabaseName(QStringLiteral("Data_Base"));
    }

    // `where` goes in as it stands, so it must bring its own WHERE keyword; the fixed order lets
    // tests compare rows by position.
    void open(const QString& where = {}) {
        query.setSqlText(QStringLiteral("SELECT CODIGO, DESCRICAO, PRECO, CADASTRO, REFERENCIA "
                                        "FROM VAREK_MAT.PRODUTO ") +
                         where + QStringLiteral(" ORDER BY CODIGO"));
        query.open();
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    // A failed ASSERT leaves this helper, not the calling test. The bytes are flushed when `f`
    // closes on return.
    static void writeFile(const QString& file, const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    static QByteArray readFile(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    /// Every sheet of a workbook: {"name", "rows": [[cell, ...], ...], "widths": {"B": 12.7}}.
    /// Numbers stay numbers, text reads "S:text", dates "D:2024-02-01T00:00:00", blanks null.
    static QJsonArray readXlsx(const QString& file) {
        // A sheet whose grid is one blank cell is reduced to no rows, so callers can test for an
        // empty sheet.
        static const char* script = R"(
import json, sys, datetime, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
def cell(v):
    if v is None: return None
    if isinstance(v, datetime.datetime): return "D:" + v.isoformat()
    if isinstance(v, str): return "S:" + v
    return v
out = []
for ws in book.worksheets:
    rows = [[cell(v) for v in row] for row in ws.iter_rows(values_only=True)]
    if rows == [[None]]: rows = []
    widths = {k: d.width for k, d in ws.column_dimensions.items() if d.customWidth}
    out.append({"name": ws.title, "rows": rows, "widths": widths})
print(json.dumps(out))
)";
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"), QString::fromUtf8(script), file});
        python.waitForFinished(30000);
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    }

    ui::Responders recordMessages() {
        ui::Responders responders;
        // Reads `answer` when the box is raised, so a test may change it between two exports.
        responders.message = [this](const ui::MessageRequest& request) {
            messages.push_back(request);
            return answer;
        };
        return responders;
    }

    QStringList messageTexts() const {
        QStringList texts;
        for (const auto& m : messages)
            texts.append(m.text);
        return texts;
    }

    // Declared first and so destroyed last: the database object is gone before its folder is
    // removed.
    QTemporaryDir dir;
    std::vector<ui::MessageRequest> messages;
    ui::Button answer = ui::No;

private:
    core::ScopedFormatSettings settings_;
    ui::ScopedResponders responders_;

protected:
    db::Database database;
    db::Query query;
    forms::TF_Print_Form5 form;
};
