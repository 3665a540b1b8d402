// Feeds arbitrary bytes to the CSV import of two tables (text, numbers, dates, blobs); the
// first byte picks the table.
#include "erpdb/csv_import.h"
#include "erpdb/erpdb.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <sqlite3.h>

namespace {

sqlite3* database() {
    static sqlite3* connection = [] {
        sqlite3* c = nullptr;
        sqlite3_open(":memory:", &c);
        erpdb::createSchema(c);
        return c;
    }();
    return connection;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const QString table =
        data[0] % 2 ? QStringLiteral("VAREK_FIN.CLIENTE") : QStringLiteral("VAREK_FIS.EMPRESA");
    const QByteArray csv(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    try {
        erpdb::importCsv(database(), table, csv, QStringLiteral("fuzz.csv"));
    } catch (const std::exception&) {
    }
    sqlite3_exec(database(), "DELETE FROM \"VAREK_FIN.CLIENTE\"; DELETE FROM \"VAREK_FIS.EMPRESA\"",
                 nullptr, nullptr, nullptr);
    return 0;
}
