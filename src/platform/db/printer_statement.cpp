// Statements: DML with values converted to the column types, BEGIN ... END blocks, SET ROLE,
// and the cached entry point of the translation.

#include "errors.h"
#include "printer.h"
#include "statistics.h"
#include "tokenizer.h"
#include "view_pushdown.h"

namespace db::detail {

using sql::StatementKind;

// Resolves the table that a DML statement changes. Only a relation with known columns is accepted:
// DUAL, printed as a parenthesised query, and tables of schemas that are not looked up are
// refused.
Source Printer::targetSource(const sql::TableRef& ref) {
    sql::TableRef plain;
    plain.name = ref.name;
    plain.alias = ref.alias;
    plain.aliasQuoted = ref.aliasQuoted;
    Source src = source(plain, nullptr);
    if (!src.known || src.sql.startsWith(u'('))
        throw DatabaseError(QStringLiteral("ORA-00903: invalid table name"));
    // Without an alias the statement introduces no other name for the table, so columns are
    // qualified by the relation itself.
    src.qualifier = ref.alias.isEmpty() ? src.sql : quoteIdentifier(src.alias);
    return src;
}

// Both forms of INSERT work from a list of target column indexes. For a table with columns A and
// B, "(B, A) VALUES (x, y)" gives the indexes 1, 0, so x is converted to the type of B and y to
// that of A. Without a column list, all columns are taken in table order.
QString Printer::insert(const sql::Statement& st) {
    Scope scope;
    scope.sources.push_back(targetSource(st.target));
    const Source& target = scope.sources.front();
    std::vector<int> columns;
    if (st.columns.empty()) {
        for (int i = 0; i < target.columns.size(); ++i)
            columns.push_back(i);
    }
    for (const sql::Name& c : st.columns) {
        const int index = target.indexOf(c.canonical(static_cast<int>(c.parts.size()) - 1));
        if (index < 0)
            throw DatabaseError(QStringLiteral("ORA-00904: \"%1\": invalid identifier")
                                    .arg(c.canonical(static_cast<int>(c.parts.size()) - 1)));
        columns.push_back(index);
    }
    QStringList names;
    for (int index : columns)
        names << quoteIdentifier(target.columns[index]);
    QString out = QStringLiteral("INSERT INTO %1 (%2) ").arg(target.sql, names.join(u','));
    if (st.select) {
        // The rows of a query are inserted as selected; conversion to the column types applies
        // only to VALUES.
        const SelectResult r = select(*st.select, nullptr);
        if (!r.names.isEmpty() && r.names.size() != static_cast<qsizetype>(columns.size()))
            throw DatabaseError(QStringLiteral("ORA-00913: too many values"));
        return out + r.sql;
    }
    if (st.values.size() > columns.size())
        throw DatabaseError(QStringLiteral("ORA-00913: too many values"));
    if (st.values.size() < columns.size())
        throw DatabaseError(QStringLiteral("ORA-00947: not enough values"));
    // A VALUES list has no row to read from, so it is printed in a scope without sources.
    Scope empty;
    QStringList values;
    for (size_t i = 0; i < columns.size(); ++i)
        values << convertTo(expr(*st.values[i], empty), target.types[columns[i]]);
    return out + QStringLiteral("VALUES (%1)").arg(values.join(QLatin1String(", ")));
}

QString Printer::update(const sql::Statement& st) {
    Scope scope;
    scope.sources.push_back(targetSource(st.target));
    const Source& target = scope.sources.front();
    QStringList sets;
    for (const sql::Assignment& a : st.assignments) {
        // Only the last part is kept: a SET target written as E.NAME is printed as "NAME", since
        // SQLite accepts no qualifier there. The value on the right is printed in the table's
        // scope and may use one.
        const QString name = a.column.canonical(static_cast<int>(a.column.parts.size()) - 1);
        const int index = target.indexOf(name);
        if (index < 0)
            throw DatabaseError(QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(name));
        sets << quoteIdentifier(name) + QStringLiteral(" = ") +
                    convertTo(expr(*a.value, scope), target.types[index]);
    }
    QString out =
        QStringLiteral("UPDATE %1%2 SET %3")
            .arg(target.sql,
                 st.target.alias.isEmpty() ? QString() : QStringLiteral(" AS ") + target.qualifier,
                 sets.join(QLatin1String(", ")));
    if (st.where)
        out += QStringLiteral(" WHERE ") + expr(*st.where, scope).sql;
    return out;
}

QString Printer::remove(const sql::Statement& st) {
    Scope scope;
    scope.sources.push_back(targetSource(st.target));
    const Source& target = scope.sources.front();
    QString out = QStringLiteral("DELETE FROM ") + target.sql;
    if (!st.target.alias.isEmpty())
        out += QStringLiteral(" AS ") + target.qualifier;
    if (st.where)
        out += QStringLiteral(" WHERE ") + expr(*st.where, scope).sql;
    return out;
}

// Appends the translation of one statement to out, calling itself for the body of a block.
void Printer::add(const sql::Statement& st, Translation& out, bool inBlock) {
    switch (st.kind) {
    case StatementKind::Select: {
        const SelectResult r = query(*st.select);
        // Only a SELECT outside a block is marked as returning rows, which Query needs to open it.
        // Inside a block it merely runs, and it leaves the column names and types unset.
        out.statements.push_back({r.sql, !inBlock, {}});
        if (!inBlock) {
            out.columnNames = r.names;
            for (SqlType t : r.types)
                out.columnTypes.push_back(fieldTypeOf(t));
        }
        break;
    }
    case StatementKind::Insert:
        out.statements.push_back({insert(st), false, {}});
        break;
    case StatementKind::Update:
        out.statements.push_back({update(st), false, {}});
        break;
    case StatementKind::Delete:
        out.statements.push_back({remove(st), false, {}});
        break;
    case StatementKind::Call: {
        const Scope empty;
        const Typed call = expr(*st.call, empty);
        // A procedure call becomes a SELECT of the function but is not marked as returning rows,
        // so it has to go through execSql().
        out.statements.push_back({QStringLiteral("SELECT ") + call.sql, false, {}});
        break;
    }
    case StatementKind::Block:
        for (const sql::Statement& inner : st.body)
            add(inner, out, true);
        // Makes execSql() run the collected statements as one unit that is rolled back if any of
        // them fails.
        out.isBlock = true;
        break;
    case StatementKind::SetRole: {
        // The password is bound, never written: servers log and show statement texts.
        TranslatedStatement call;
        QString password = QStringLiteral("NULL");
        // An empty password is passed as a literal NULL with nothing to bind. Otherwise the
        // placeholder is numbered after the parameters collected so far; a SET ROLE on its own has
        // none, so it gets number 1.
        if (!st.password.isEmpty()) {
            password = context_.dialect().placeholder(static_cast<int>(paramNames_.size()) + 1,
                                                      BindType::Text);
            call.boundTexts << st.password;
        }
        call.sql =
            QStringLiteral("SELECT ORA_SET_ROLE(%1, %2)").arg(quoteString(st.role), password);
        out.statements.push_back(std::move(call));
        break;
    }
    case StatementKind::Passthrough:
        // A definition returns no rows: opening it as a query is refused before it runs.
        out.statements.push_back({st.text, false, {}});
        break;
    case StatementKind::Nothing:
        break;
    }
}

Translation Printer::statement(const sql::Statement& st) {
    Translation out;
    add(st, out, false);
    // Copied last, so that names met while printing are included.
    out.paramNames = paramNames_;
    return out;
}

} // namespace db::detail

namespace db {

// Lists the parameters in order of first appearance, ignoring case and keeping the first spelling:
// a, B, A gives a, B.
QStringList parameterNames(const QString& oracleSql) {
    QStringList names;
    QStringList upper;
    try {
        for (const sql::Token& t : sql::tokenize(oracleSql)) {
            if (t.kind == sql::TokenKind::Parameter && !upper.contains(t.text.toUpper())) {
                upper << t.text.toUpper();
                names << t.text;
            }
        }
    } catch (const DatabaseError&) {
        // Text that does not tokenize has its error reported when it runs.
    }
    return names;
}

Translation translate(sqlite3* connection, const QString& oracleSql,
                      const QMap<QString, BindType>& bindTypes) {
    return detail::translate(detail::Context::of(connection), oracleSql, bindTypes);
}

} // namespace db

namespace db::detail {

// Looks the statement up in the context's cache, and parses and prints it only on a miss. A
// statement that fails to parse or print throws before it is stored, so errors are not cached.
Translation translate(Context& context, const QString& oracleSql,
                      const QMap<QString, BindType>& bindTypes) {
    // The bind types belong to the key because the printed SQL can depend on them: the same text
    // with a number and with a null is cached separately. The map is sorted by name, so equal sets
    // of types yield equal keys.
    QString key = oracleSql;
    key += QChar(0x1f);
    for (auto it = bindTypes.begin(); it != bindTypes.end(); ++it)
        key += it.key() + u'=' + QString::number(static_cast<int>(it.value())) + u';';
    if (auto hit = context.cached(key)) {
        countTranslation(true);
        return *hit;
    }
    sql::Statement statement = sql::parse(oracleSql);
    // The rewrite changes the parsed tree and so has to come before printing. It is applied to a
    // SELECT standing on its own, not to one inside a block or an INSERT.
    if (statement.kind == sql::StatementKind::Select)
        pushDownIntoGroupedViews(*statement.select, context);
    Printer printer(context, bindTypes);
    auto translation = std::make_shared<const Translation>(printer.statement(statement));
    context.store(key, translation);
    countTranslation(false);
    return *translation;
}

} // namespace db::detail
