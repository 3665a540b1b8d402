// Feeds arbitrary text to db::translate over a small schema and prepares what comes out.

#include "platform/db/errors.h"
#include "platform/db/translate.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <sqlite3.h>

namespace {

// Built once and shared by all inputs. SQLite accepts Oracle type names such as VARCHAR2(20) in a
// column declaration, and the quotes make the dot part of the table name.
sqlite3* database() {
    static sqlite3* db = [] {
        sqlite3* d = nullptr;
        sqlite3_open(":memory:", &d);
        sqlite3_exec(d,
                     "CREATE TABLE \"VAREK.A\" (ID NUMBER, NOME VARCHAR2(20), DATA DATE);"
                     "CREATE TABLE \"VAREK.B\" (ID NUMBER, A_ID NUMBER, VALOR NUMBER(15,2));"
                     "CREATE TABLE \"VAREK_MAT.C\" (ID NUMBER, FLAG CHAR(1), FOTO BLOB);",
                     nullptr, nullptr, nullptr);
        return d;
    }();
    return db;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString sql =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // One bind of each kind used here, with both letter and digit names.
    const QMap<QString, db::BindType> binds = {{QStringLiteral("P"), db::BindType::Text},
                                               {QStringLiteral("D"), db::BindType::Date},
                                               {QStringLiteral("1"), db::BindType::Number}};
    try {
        const db::Translation t = db::translate(database(), sql, binds);
        for (const db::TranslatedStatement& st : t.statements) {
            sqlite3_stmt* stmt = nullptr;
            const QByteArray utf8 = st.sql.toUtf8();
            // The result is ignored because SQLite may reject the statement. It is only prepared
            // and never stepped, so no input can change the schema for the next one.
            sqlite3_prepare_v2(database(), utf8.constData(), static_cast<int>(utf8.size()), &stmt,
                               nullptr);
            // stmt stays null when preparing failed, and finalising null does nothing.
            sqlite3_finalize(stmt);
        }
    } catch (const db::DatabaseError&) {
        // A clean refusal is a valid outcome.
    }
    return 0;
}
