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
    // Spelled out rather than ORA_CONCAT: text || is immutable, so the planner keeps the
    // expression inline where a variadic function call would run per row.
    QString concat(const std::vector<Typed>& parts) const override {
        QStringList sql;
        for (const Typed& t : parts) {
            const QString text = t.type == SqlType::Number ? asText(t) : t.sql;
            sql << QStringLiteral("COALESCE(CAST(%1 AS text), '')").arg(text);
        }
        return QStringLiteral("NULLIF(%1, '')").arg(sql.join(QLatin1String(" || ")));
    }
    // Positions that are numbers stay numbers, so the call reaches the numeric overload that the
    // planner inlines instead of a text round trip through ORA_TO_CHAR and ORA_TO_NUMBER. A
    // position of another kind sends them all as text, to the overload that reads them back.
    QString positionedTextArguments(const std::vector<Typed>& args, int texts) const override {
        bool numbers = true;
        for (size_t i = texts; i < args.size(); ++i)
            numbers = numbers && args[i].type == SqlType::Number;
        if (!numbers)
            return Dialect::positionedTextArguments(args, texts);
        QStringList sql;
        for (size_t i = 0; i < args.size(); ++i)
            sql << (static_cast<int>(i) < texts ? asText(args[i]) : args[i].sql);
        return sql.join(QLatin1String(", "));
    }
    bool ordersDistinctByAnyExpression() const override { return false; }
    // Explicit joins bind tighter than commas: after "A, B LEFT JOIN C ON ..." the condition
    // sees B only.
    QString innerJoinSeparator() const override { return QStringLiteral(" CROSS JOIN "); }
    // Measured: one HashAggregate of the tax view instead of two in Q_Relatorio
    // (bench/README.md).
    bool sharesRepeatedGroupedViews() const override { return true; }
    // An uncorrelated ARRAY(...) is computed once, before the rows, and its result is a
    // parameter the planner pushes into a grouped view's grouping column (measured in
    // bench/README.md); IN (subquery) would be a semi-join that stays outside the view.
    QString inKeys(const QString& value, const QString& keys) const override {
        return QStringLiteral("(%1 = ANY (ARRAY(%2)))").arg(value, keys);
    }
    bool carriesKeysIntoGroupedViews() const override { return true; }
};

} // namespace

const Dialect& postgresDialect() {
    static const PostgresDialect dialect;
    return dialect;
}

} // namespace db::detail
