/*
 * Explains a PostgreSQL foreign-key failure by finding the sent row that caused it. foreignKeys
 * reads a table's keys from the catalog ahead of the write, keyValues takes the matching values
 * out of each row, and missingParent compares them with the values in the server's error. All
 * three rely on one flat layout, key after key and column after column, so the same list of keys
 * must be passed to both later calls.
 */
#include "pg_foreign_keys.h"

#include "platform/db/libpq.h"
#include "server_schema.h"

#include <QRegularExpression>
#include <memory>

namespace erpdb::pg {

namespace {

using db::libpq;

struct ResultDeleter {
    void operator()(PGresult* r) const { libpq().PQclear(r); }
};

QString field(const PGresult* r, int code) {
    const char* value = libpq().PQresultErrorField(const_cast<PGresult*>(r), code);
    return value ? QString::fromUtf8(value) : QString();
}

// The ERP schema whose tables `storage` keeps; `storage` itself for any other schema.
QString erpSchemaOf(const QString& storage) {
    // Storage names are derived from ERP names, so the way back is to try each known schema until
    // its storage name matches.
    for (const QString& schema : server::erpSchemas())
        if (server::storageSchema(schema) == storage)
            return schema;
    return storage;
}

// Equal as numbers when both read as numbers (the server prints a NUMBER at its scale),
// else as text.
bool sameValue(const QVariant& sent, const QString& named) {
    // A sent 5 matches the server's 5.00 as a number, though the texts differ. Values such as
    // names and dates fall through to the text comparison.
    bool sentNumber = false;
    bool namedNumber = false;
    const double a = sent.toDouble(&sentNumber);
    const double b = named.toDouble(&namedNumber);
    if (sentNumber && namedNumber)
        return a == b;
    return sent.toString() == named;
}

} // namespace

std::vector<ForeignKey> foreignKeys(PGconn* connection, const QString& table,
                                    const QStringList& written) {
    const qsizetype dot = table.indexOf(QLatin1Char('.'));
    // The tables live in their storage schemas, behind the ERP names' views.
    const QByteArray schema = server::storageSchema(table.left(dot)).toUtf8();
    const QByteArray name = table.mid(dot + 1).toUtf8();
    // These pointers borrow from schema and name, which must stay alive until the query has run.
    const char* values[] = {schema.constData(), name.constData()};
    // Gives one row per key column. The ordinality keeps the columns in the order the constraint
    // declares them, which is also the order in which the server lists the values of a failure.
    const std::unique_ptr<PGresult, ResultDeleter> r(libpq().PQexecParams(
        connection,
        "SELECT c.conname, pn.nspname, p.relname, a.attname FROM pg_constraint c "
        "JOIN pg_class t ON t.oid = c.conrelid JOIN pg_namespace n ON n.oid = t.relnamespace "
        "JOIN pg_class p ON p.oid = c.confrelid JOIN pg_namespace pn ON pn.oid = p.relnamespace "
        "CROSS JOIN LATERAL unnest(c.conkey) WITH ORDINALITY AS k(attnum, place) "
        "JOIN pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = k.attnum "
        "WHERE n.nspname = $1 AND t.relname = $2 AND c.contype = 'f' ORDER BY 1, k.place",
        2, nullptr, values, nullptr, nullptr, 0));
    std::vector<ForeignKey> keys;
    // Without the catalog the server's own message stands.
    if (!r || libpq().PQresultStatus(r.get()) != PGRES_TUPLES_OK)
        return keys;
    for (int i = 0; i < libpq().PQntuples(r.get()); ++i) {
        const QString key = QString::fromUtf8(libpq().PQgetvalue(r.get(), i, 0));
        // Rows of one constraint arrive together thanks to the ORDER BY, so a new name starts a
        // new key and further rows only add columns to the last one.
        if (keys.empty() || keys.back().name != key)
            keys.push_back({key,
                            {},
                            {},
                            erpSchemaOf(QString::fromUtf8(libpq().PQgetvalue(r.get(), i, 1))) +
                                QLatin1Char('.') +
                                QString::fromUtf8(libpq().PQgetvalue(r.get(), i, 2))});
        const QString column = QString::fromUtf8(libpq().PQgetvalue(r.get(), i, 3)).toUpper();
        keys.back().columns << column;
        // The place is -1 for a column that is not written. The comparison is exact against the
        // upper-cased name, so the written columns must be in upper case too.
        keys.back().places.push_back(written.indexOf(column));
    }
    // A key with an unwritten column has no complete value to compare, so it is dropped. This also
    // ensures that keyValues never indexes a row with -1.
    std::erase_if(keys, [](const ForeignKey& k) {
        return std::find(k.places.begin(), k.places.end(), -1) != k.places.end();
    });
    return keys;
}

std::vector<QVariant> keyValues(const std::vector<ForeignKey>& keys,
                                const std::vector<QVariant>& row) {
    std::vector<QVariant> out;
    // With a key of one column and another of two, a row yields three values and the second key
    // starts at position 1. A column shared by two keys appears twice.
    for (const ForeignKey& key : keys)
        for (qsizetype place : key.places)
            out.push_back(row[static_cast<std::size_t>(place)]);
    return out;
}

std::optional<MissingParent> missingParent(const PGresult* failed,
                                           const std::vector<ForeignKey>& keys,
                                           const std::vector<std::vector<QVariant>>& sent) {
    // 23503 is the SQLSTATE of a foreign-key violation; other failures are left to the caller's
    // own message.
    if (!failed || field(failed, PG_DIAG_SQLSTATE) != QLatin1String("23503"))
        return std::nullopt;
    const QString constraint = field(failed, PG_DIAG_CONSTRAINT_NAME);
    // "Key (A, B)=(1, 2) ...": the parentheses stay whatever the server's language.
    static const QRegularExpression named(QStringLiteral(R"(\((.*)\)=\((.*)\))"));
    const auto m = named.match(field(failed, PG_DIAG_MESSAGE_DETAIL));
    if (!m.hasMatch())
        return std::nullopt;
    // A text value that itself contains a comma and a blank splits into too many parts; the count
    // then differs from the key's columns and no row is named.
    const QStringList values = m.captured(2).split(QStringLiteral(", "));
    std::size_t first = 0;
    for (const ForeignKey& key : keys) {
        if (key.name != constraint || values.size() != key.columns.size()) {
            // Skips this key's values in the flat layout, so that first points at the start of the
            // next key.
            first += key.places.size();
            continue;
        }
        // Rows are tried in the order sent, so among several with the same missing parent the
        // first is reported.
        for (std::size_t row = 0; row < sent.size(); ++row) {
            bool carries = true;
            for (qsizetype i = 0; i < values.size() && carries; ++i)
                carries = sameValue(sent[row][first + static_cast<std::size_t>(i)], values[i]);
            if (carries)
                return MissingParent{QStringLiteral("FOREIGN KEY constraint failed: %1 %2 has no "
                                                    "row in %3")
                                         .arg(key.columns.join(QStringLiteral(", ")),
                                              values.join(QStringLiteral(", ")), key.parent),
                                     static_cast<qsizetype>(row)};
        }
        // The right key was found but no sent row carries its value, so there is no row to name
        // and the remaining keys cannot help.
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace erpdb::pg
