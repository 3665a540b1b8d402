// PostgreSQL's spelling: "$N" binds cast to the kind bound, tables in their schema, the ORA_*
// functions server-side (installed by installServerFunctions, found through the search path).

#include "printer.h"

namespace db::detail {

namespace {

class PostgresDialect final : public Dialect {
public:
    QString placeholder(int position, BindType type) const override {
        // A Null bind stays untyped: the server infers its type from where it stands.
        static const char* const casts[] = {"", "::numeric", "::text", "::timestamp"};
        return QStringLiteral("$%1").arg(position) + QLatin1String(casts[static_cast<int>(type)]);
    }
    QString tableName(const QString& storageName) const override {
        const qsizetype dot = storageName.indexOf(u'.');
        if (dot < 0)
            return quoteIdentifier(storageName);
        return quoteIdentifier(storageName.left(dot)) + u'.' +
               quoteIdentifier(storageName.mid(dot + 1));
    }
    QString sameValue(const QString& a, const QString& b) const override {
        return QStringLiteral("%1 IS NOT DISTINCT FROM %2").arg(a, b);
    }
    QString greatestLeast(bool greatest, const QStringList& values) const override {
        // PostgreSQL's GREATEST/LEAST skip NULLs; Oracle's give NULL.
        QStringList nulls;
        for (const QString& v : values)
            nulls << QStringLiteral("(%1) IS NULL").arg(v);
        return QStringLiteral("CASE WHEN %1 THEN NULL ELSE %2(%3) END")
            .arg(nulls.join(QLatin1String(" OR ")),
                 greatest ? QStringLiteral("GREATEST") : QStringLiteral("LEAST"),
                 values.join(QLatin1String(", ")));
    }
    QString rowid(const QString& qualifier) const override {
        return qualifier + QStringLiteral(".ctid");
    }
    QString concat(const std::vector<Typed>& parts) const override {
        QStringList sql;
        for (const Typed& t : parts) {
            if (t.type == SqlType::Text)
                sql << t.sql;
            else if (t.type == SqlType::Number)
                sql << asText(t);
            else
                sql << QStringLiteral("CAST(%1 AS text)").arg(t.sql);
        }
        return QStringLiteral("ORA_CONCAT(%1)").arg(sql.join(QLatin1String(", ")));
    }
    bool ordersDistinctByAnyExpression() const override { return false; }
    // Explicit joins bind tighter than commas: after "A, B LEFT JOIN C ON ..." the condition
    // sees B only.
    QString innerJoinSeparator() const override { return QStringLiteral(" CROSS JOIN "); }
};

} // namespace

const Dialect& postgresDialect() {
    static const PostgresDialect dialect;
    return dialect;
}

} // namespace db::detail
