// Feeds arbitrary bytes to the CSV import of two tables (text, numbers, dates, blobs); the
// first byte picks the table. An input is imported whole or refused, and a refused one leaves
// the tables as they were.
#include "erpdb/csv_import.h"
#include "erpdb/erpdb.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <sqlite3.h>

namespace {

// The inner quotes are part of the SQL: the dot belongs to the table's name and does not separate
// a schema from it. importCsv takes the same names without quotes.
const char* const kTables[] = {"\"VAREK_FIN.CLIENTE\"", "\"VAREK_FIS.EMPRESA\""};

// One in-memory database, built on the first call and kept for the whole run, so the schema is not
// recreated for every input. Rows therefore carry over from one input to the next until reset
// removes them.
sqlite3* database() {
    static sqlite3* connection = [] {
        sqlite3* c = nullptr;
        sqlite3_open(":memory:", &c);
        erpdb::createSchema(c);
        return c;
    }();
    return connection;
}

// Every table back to one row that an import must never touch.
void reset() {
    sqlite3_exec(database(),
                 "DELETE FROM \"VAREK_FIN.CLIENTE\"; DELETE FROM \"VAREK_FIS.EMPRESA\";"
                 "INSERT INTO \"VAREK_FIN.CLIENTE\" (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC) "
                 "VALUES (424242, 'CLIENTE ANTERIOR', '11.222.333/0001-81');"
                 "INSERT INTO \"VAREK_FIS.EMPRESA\" (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) "
                 "VALUES (4242, 'EMPRESA ANTERIOR', '44.555.666/0001-72')",
                 nullptr, nullptr, nullptr);
}

// Every row of both tables, each value quoted as SQLite writes it.
QByteArray snapshot() {
    QByteArray all;
    for (const char* table : kTables) {
        sqlite3_stmt* stmt = nullptr;
        const QByteArray sql = QByteArray("SELECT * FROM ") + table + " ORDER BY 1";
        sqlite3_prepare_v2(database(), sql.constData(), -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                const auto* value = sqlite3_column_blob(stmt, i);
                // The type code keeps values apart whose bytes are equal: NULL becomes "5:|" and
                // an empty text "3:|". The explicit length keeps zero bytes inside blobs.
                all += QByteArray::number(sqlite3_column_type(stmt, i)) + ':' +
                       QByteArray(static_cast<const char*>(value), sqlite3_column_bytes(stmt, i)) +
                       '|';
            }
            all += '\n';
        }
        sqlite3_finalize(stmt);
    }
    return all;
}

// Counts both tables together, so rows that landed in the table not chosen are noticed too.
int rowCount() {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(database(),
                       "SELECT (SELECT COUNT(*) FROM \"VAREK_FIN.CLIENTE\") + "
                       "(SELECT COUNT(*) FROM \"VAREK_FIS.EMPRESA\")",
                       -1, &stmt, nullptr);
    sqlite3_step(stmt);
    const int count = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Without a first byte there is no table to pick.
    if (size == 0)
        return 0;
    // An odd byte picks CLIENTE: 'A' is 65, so "A..." goes there and "B..." to EMPRESA.
    const QString table =
        data[0] % 2 ? QStringLiteral("VAREK_FIN.CLIENTE") : QStringLiteral("VAREK_FIS.EMPRESA");
    const QByteArray csv(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    reset();
    const QByteArray before = snapshot();
    const int rowsBefore = rowCount();
    try {
        const int imported = erpdb::importCsv(database(), table, csv, QStringLiteral("fuzz.csv"));
        // reset leaves two rows, so an import reporting 3 must end with 5. The first line of the
        // earlier snapshot is the old CLIENTE row, since kTables names that table first, and it
        // must still be there byte for byte.
        if (rowCount() != rowsBefore + imported ||
            !snapshot().contains(before.left(before.indexOf('\n') + 1))) {
            std::fprintf(stderr, "an import wrote other rows than it reported\n");
            // abort is what makes the fuzzer record the input as a failure.
            std::abort();
        }
    } catch (const std::exception&) {
        // A refusal halfway through the text must also take back the rows already inserted.
        if (snapshot() != before) {
            std::fprintf(stderr, "a refused import changed the tables\n");
            std::abort();
        }
    }
    return 0;
}
