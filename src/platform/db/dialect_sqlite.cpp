// SQLite's spelling: "?N" binds, tables named "SCHEMA.OBJECT", the ORA_* functions native.

#include "dialect.h"

namespace db::detail {

namespace {

class SqliteDialect final : public Dialect {
public:
    QString placeholder(int position, BindType) const override {
        return QStringLiteral("?%1").arg(position);
    }
    QString tableName(const QString& storageName) const override {
        return quoteIdentifier(storageName);
    }
    QString sameValue(const QString& a, const QString& b) const override {
        return QStringLiteral("%1 IS %2").arg(a, b);
    }
    QString greatestLeast(bool greatest, const QStringList& values) const override {
        // SQLite's scalar MAX/MIN give NULL when any argument is NULL, as Oracle does.
        return (greatest ? QStringLiteral("MAX(") : QStringLiteral("MIN(")) +
               values.join(QLatin1String(", ")) + u')';
    }
    QString rowid(const QString& qualifier) const override {
        return qualifier + QStringLiteral(".rowid");
    }
    QString concat(const std::vector<Typed>& parts) const override {
        QStringList sql;
        for (const Typed& t : parts)
            sql << t.sql;
        return QStringLiteral("ORA_CONCAT(%1)").arg(sql.join(QLatin1String(", ")));
    }
    bool ordersDistinctByAnyExpression() const override { return true; }
    // Commas: SQLite reads joins left to right and keeps reordering comma-joined tables (a
    // CROSS JOIN would fix their order).
    QString innerJoinSeparator() const override { return QStringLiteral(", "); }
    // Measured: Q_Relatorio's CPU about a tenth less at 10,000 notes (bench/README.md).
    bool sharesRepeatedGroupedViews() const override { return true; }
    QString inKeys(const QString& value, const QString& keys) const override {
        return QStringLiteral("(%1 IN (%2))").arg(value, keys);
    }
    // SQLite carries only constant conditions into a grouped view, never one with a subquery.
    bool carriesKeysIntoGroupedViews() const override { return false; }
};

} // namespace

const Dialect& sqliteDialect() {
    static const SqliteDialect dialect;
    return dialect;
}

} // namespace db::detail
