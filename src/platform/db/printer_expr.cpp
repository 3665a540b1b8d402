// Expressions: names, operators with Oracle's conversions, and the function mapping.

#include "errors.h"
#include "printer.h"

#include <QHash>
#include <optional>

namespace db::detail {

using sql::Expr;
using sql::ExprKind;

// Doubles embedded quotes, so that the name a"b prints as "a""b" and cannot end the identifier
// early.
QString quoteIdentifier(const QString& name) {
    QString out = name;
    out.replace(u'"', QLatin1String("\"\""));
    return u'"' + out + u'"';
}

// The same doubling for literals: it's prints as 'it''s'.
QString quoteString(const QString& text) {
    QString out = text;
    out.replace(u'\'', QLatin1String("''"));
    return u'\'' + out + u'\'';
}

// Only Text is wrapped. An Unknown or Date value passes unchanged, so a caller cannot take the
// result to be numeric in those cases.
QString asNumber(const Typed& value) {
    return value.type == SqlType::Text ? QStringLiteral("ORA_TO_NUMBER(%1)").arg(value.sql)
                                       : value.sql;
}

// Text and Unknown values fall to the default and print as they are.
QString asText(const Typed& value) {
    switch (value.type) {
    case SqlType::Number:
        return QStringLiteral("ORA_TO_CHAR(%1)").arg(value.sql);
    case SqlType::Date:
        return QStringLiteral("ORA_DATE_TO_CHAR(%1)").arg(value.sql);
    default:
        return value.sql;
    }
}

QString asDate(const Typed& value) {
    return value.type == SqlType::Text ? QStringLiteral("ORA_TO_DATE(%1)").arg(value.sql)
                                       : value.sql;
}

// Acts only when one side is Text and the other Number or Date; the Text side is the one
// rewritten, in place. A Text column c compared with 5 becomes ORA_TO_NUMBER(c) against 5. Two
// Text sides, or any Unknown side, are left alone. Callers that compare one value several times
// pass a copy, since both arguments can change.
void harmonize(Typed& a, Typed& b) {
    auto convert = [](Typed& text, SqlType to) {
        text.sql = to == SqlType::Number ? asNumber(text) : asDate(text);
        text.type = to;
    };
    if (a.type == SqlType::Text && (b.type == SqlType::Number || b.type == SqlType::Date))
        convert(a, b.type);
    else if (b.type == SqlType::Text && (a.type == SqlType::Number || a.type == SqlType::Date))
        convert(b, a.type);
}

// An Unknown value is returned as it stands, as is any value when the target itself is Unknown.
// Number to Date also changes nothing, because asDate converts only Text.
QString convertTo(const Typed& value, SqlType type) {
    if (value.type == type || value.type == SqlType::Unknown)
        return value.sql;
    switch (type) {
    case SqlType::Text:
        return asText(value);
    case SqlType::Number:
        return asNumber(value);
    case SqlType::Date:
        return asDate(value);
    default:
        return value.sql;
    }
}

namespace {

[[noreturn]] void invalidIdentifier(const sql::Name& name) {
    QStringList parts;
    for (int i = 0; i < name.parts.size(); ++i)
        parts << u'"' + name.canonical(i) + u'"';
    throw DatabaseError(QStringLiteral("ORA-00904: %1: invalid identifier").arg(parts.join(u'.')));
}

// ROWID, alone or qualified: the row number of a table.
std::optional<QString> rowidOf(const sql::Name& n, const Scope& scope, const Dialect& dialect) {
    // Only an unquoted ROWID with at most one qualifier counts; a quoted one is an ordinary column
    // name.
    const int last = static_cast<int>(n.parts.size()) - 1;
    if (n.quoted[last] || n.canonical(last) != u"ROWID" || n.parts.size() > 2)
        return std::nullopt;
    for (const Source& src : scope.sources) {
        // A FROM item that starts with a parenthesis is a subquery and has no row number of its
        // own. Only the sources of this scope are searched, not those of its parents.
        if (src.sql.startsWith(u'(') || (n.parts.size() == 2 && src.alias != n.canonical(0)))
            continue;
        // A source that lists a real column called ROWID wins: the empty result sends column() on
        // to the normal lookup.
        if (src.indexOf(QStringLiteral("ROWID")) >= 0)
            return std::nullopt;
        return dialect.rowid(src.qualifier);
    }
    return std::nullopt;
}

// Completes a bare decimal point: .5 becomes 0.5 and 5. becomes 5.0.
QString numberLiteral(const QString& text) {
    if (text.startsWith(u'.'))
        return u'0' + text;
    if (text.endsWith(u'.'))
        return text + u'0';
    return text;
}

// Without a converter the values are joined as already printed; with asText or the like each one
// is converted first.
QString joined(const std::vector<Typed>& values, QString (*convert)(const Typed&) = nullptr) {
    QStringList parts;
    for (const Typed& v : values)
        parts << (convert ? convert(v) : v.sql);
    return parts.join(QLatin1String(", "));
}

// Folds a dotted name into one identifier, as the target SQL calls it: A.B becomes A__B. column()
// looks up the same spelling with hasFunction, so the two must agree.
QString functionName(const sql::Name& name) {
    QStringList parts;
    for (int i = 0; i < name.parts.size(); ++i)
        parts << name.canonical(i);
    return parts.join(QLatin1String("__"));
}

} // namespace

// This version ignores the int, which is 1 for SUBSTR and 2 for INSTR, and turns every argument to
// text: a Number position 2 prints as ORA_TO_CHAR(2).
QString Dialect::positionedTextArguments(const std::vector<Typed>& args, int) const {
    return joined(args, asText);
}

// Numbers parameters by first appearance, ignoring case, and reuses the number for a repeated
// name: a, b, A give positions 1, 2, 1. The order in which expressions are printed therefore
// decides the numbering, and paramNames_ records it.
Typed Printer::parameter(const QString& name) {
    const QString upper = name.toUpper();
    int index = static_cast<int>(paramNames_.indexOf(upper));
    if (index < 0) {
        paramNames_ << upper;
        index = static_cast<int>(paramNames_.size()) - 1;
    }
    // A name without a bind type is treated like a Null bind: its type stays Unknown, so the
    // implicit conversions leave it alone.
    SqlType type = SqlType::Unknown;
    switch (bindTypes_.value(upper, BindType::Null)) {
    case BindType::Number:
        type = SqlType::Number;
        break;
    case BindType::Text:
        type = SqlType::Text;
        break;
    case BindType::Date:
        type = SqlType::Date;
        break;
    case BindType::Null:
        break;
    }
    return {context_.dialect().placeholder(index + 1, bindTypes_.value(upper, BindType::Null)),
            type};
}

std::vector<Typed> Printer::args(const Expr& e, const Scope& scope) {
    std::vector<Typed> out;
    for (const auto& a : e.args)
        out.push_back(expr(*a, scope));
    return out;
}

// Searches from the innermost scope outwards, so that a correlated subquery sees its own tables
// before those around it. Returns nullptr when no source can be named with certainty; column()
// then tries its other readings.
const Source* Printer::sourceOf(const Expr& e, const Scope& scope) {
    const sql::Name& n = e.name;
    if (n.parts.size() == 1) {
        const QString col = n.canonical(0);
        for (const Scope* s = &scope; s; s = s->parent) {
            const Source* found = nullptr;
            bool unknown = false;
            // All sources of the scope are checked before deciding, since a second known source
            // with the same column makes the name ambiguous.
            for (const Source& src : s->sources) {
                if (!src.known)
                    unknown = true;
                else if (src.indexOf(col) >= 0) {
                    if (found)
                        throw DatabaseError(
                            QStringLiteral("ORA-00918: column ambiguously defined"));
                    found = &src;
                }
            }
            if (found)
                return found;
            // The name may belong to a source whose columns are not known, so an outer scope must
            // not claim it. A known match in this same scope has already been returned above.
            if (unknown)
                return nullptr;
        }
        return nullptr;
    }
    // The last two parts are the alias and the column; a part in front of them plays no role in
    // the lookup.
    const QString alias = n.canonical(static_cast<int>(n.parts.size()) - 2);
    const QString col = n.canonical(static_cast<int>(n.parts.size()) - 1);
    for (const Scope* s = &scope; s; s = s->parent) {
        const Source* found = nullptr;
        const Source* first = nullptr;
        for (const Source& src : s->sources) {
            if (src.alias != alias)
                continue;
            if (!first)
                first = &src;
            // An unknown column list is taken to hold the column. Two sources with the same alias
            // are thus an error only when both could supply it.
            if (!src.known || src.indexOf(col) >= 0) {
                if (found)
                    throw DatabaseError(QStringLiteral("ORA-00918: column ambiguously defined"));
                found = &src;
            }
        }
        if (found)
            return found;
        // The alias exists here but lacks the column. The search ends with an error instead of
        // trying an outer table that has the same alias.
        if (first)
            invalidIdentifier(n);
    }
    return nullptr;
}

// Tries the readings of a name in a fixed order: SYSDATE and USER, ROWID, a column of a source, an
// output name or a column of an unknown source, and last a function without parentheses. Moving a
// step changes which meaning wins when a name fits several.
Typed Printer::column(const Expr& e, const Scope& scope) {
    const sql::Name& n = e.name;
    // Quoting switches these words off: "USER" in quotes goes on to the column lookup.
    if (n.parts.size() == 1 && !n.quoted[0]) {
        const QString word = n.canonical(0);
        if (word == u"SYSDATE")
            return {QStringLiteral("ORA_SYSDATE()"), SqlType::Date};
        if (word == u"USER")
            return {QStringLiteral("ORA_USER()"), SqlType::Text};
    }
    if (n.parts.size() > 3)
        invalidIdentifier(n);
    if (const auto rowid = rowidOf(n, scope, context_.dialect()))
        return {*rowid, SqlType::Unknown};
    if (const Source* src = sourceOf(e, scope)) {
        const QString col = n.canonical(static_cast<int>(n.parts.size()) - 1);
        // The index is -1 for a source with an unknown column list; the type is then Unknown and
        // types is not read.
        const int index = src->indexOf(col);
        return {src->qualifier + u'.' + quoteIdentifier(col),
                index >= 0 ? src->types[index] : SqlType::Unknown};
    }
    if (n.parts.size() == 1) {
        // Not a column of a known table: an ORDER BY alias, a column of a table whose columns
        // are unknown, or a function called without parentheses.
        bool unknownSource = false;
        for (const Scope* s = &scope; s; s = s->parent)
            for (const Source& src : s->sources)
                unknownSource = unknownSource || !src.known;
        // Printed without a qualifier, which leaves it to the database to resolve the name. Only
        // the innermost scope's output names count, while unknown sources are looked for in the
        // parents too.
        if (scope.outputNames && scope.outputNames->contains(n.canonical(0)))
            return {quoteIdentifier(n.canonical(0)), SqlType::Unknown};
        if (unknownSource)
            return {quoteIdentifier(n.canonical(0)), SqlType::Unknown};
    }
    // A single-part name gets here only when every source in reach has a known column list;
    // otherwise it was already printed as a column.
    const QString fn = functionName(n);
    if (context_.hasFunction(fn))
        return {fn + QLatin1String("()"), SqlType::Unknown};
    invalidIdentifier(n);
}

Typed Printer::decode(const Expr& e, const Scope& scope) {
    if (e.args.size() < 3)
        throw DatabaseError(QStringLiteral("ORA-00938: not enough arguments for function"));
    std::vector<Typed> a = args(e, scope);
    // The result has the type of the first result; a NULL first result makes it text.
    SqlType resultType = a[2].type;
    if (e.args[2]->kind == ExprKind::Null)
        resultType = SqlType::Text;
    QString out = QStringLiteral("CASE");
    size_t i = 1;
    // Arguments after the subject go in pairs, and one left over is the default. DECODE(x, 1, 'a',
    // 2, 'b', 'c') has six: the loop takes i = 1 and 3 and stops at 5, which becomes the ELSE.
    // With five arguments nothing is left and there is no ELSE.
    for (; i + 1 < a.size(); i += 2) {
        // A fresh copy for each pair, because harmonize may rewrite the subject to suit one search
        // value and the next may be of another type.
        Typed subject = a[0];
        Typed search = a[i];
        harmonize(subject, search);
        // Oracle's DECODE matches NULL with NULL, which a plain = does not, so the comparison is
        // left to the dialect's sameValue.
        out += QStringLiteral(" WHEN %1 THEN %2")
                   .arg(context_.dialect().sameValue(subject.sql, search.sql),
                        convertTo(a[i + 1], resultType));
    }
    if (i < a.size())
        out += QStringLiteral(" ELSE ") + convertTo(a[i], resultType);
    return {out + QStringLiteral(" END"), resultType};
}

Typed Printer::caseExpr(const Expr& e, const Scope& scope) {
    std::vector<Typed> a = args(e, scope);
    // The arguments are laid out as operand, WHEN and THEN pairs, ELSE, the first and last being
    // optional. CASE x WHEN 1 THEN 'a' ELSE 'b' END has four: first is 1 and end is 3, so the loop
    // runs once, for i = 1.
    size_t first = e.hasOperand ? 1 : 0;
    const size_t end = e.hasElse ? a.size() - 1 : a.size();
    // The first THEN with a known type decides, and ELSE only if none has one. A NULL literal is
    // Unknown and is passed over, unlike in decode(), where a leading NULL makes the result Text.
    SqlType resultType = SqlType::Unknown;
    for (size_t i = first + 1; i < end && resultType == SqlType::Unknown; i += 2)
        resultType = a[i].type;
    if (resultType == SqlType::Unknown && e.hasElse)
        resultType = a.back().type;
    QString out = QStringLiteral("CASE");
    for (size_t i = first; i + 1 < end; i += 2) {
        if (e.hasOperand) {
            Typed subject = a[0];
            Typed value = a[i];
            harmonize(subject, value);
            // Compared with a plain =, so a NULL operand matches no branch and falls to the ELSE.
            out += QStringLiteral(" WHEN %1 = %2").arg(subject.sql, value.sql);
        } else {
            out += QStringLiteral(" WHEN ") + a[i].sql;
        }
        out += QStringLiteral(" THEN ") + convertTo(a[i + 1], resultType);
    }
    if (e.hasElse)
        out += QStringLiteral(" ELSE ") + convertTo(a.back(), resultType);
    return {out + QStringLiteral(" END"), resultType};
}

Typed Printer::cast(const Expr& e, const Scope& scope) {
    const Typed value = expr(*e.args[0], scope);
    const QString& type = e.text;
    // A length below 1 is raised to 1 before it is passed on.
    if (type == u"CHAR" || type == u"NCHAR")
        return {QStringLiteral("ORA_CAST_CHAR(%1, %2)").arg(asText(value)).arg(qMax(1, e.length)),
                SqlType::Text};
    if (type == u"VARCHAR2" || type == u"VARCHAR" || type == u"NVARCHAR2")
        return {asText(value), SqlType::Text};
    if (type == u"NUMBER" || type == u"DECIMAL" || type == u"NUMERIC" || type == u"FLOAT")
        return {QStringLiteral("ORA_TO_NUMBER(%1)").arg(value.sql), SqlType::Number};
    // The value is made a number first and then rounded, so text is accepted here as well.
    if (type == u"INTEGER" || type == u"INT")
        return {QStringLiteral("ORA_ROUND(ORA_TO_NUMBER(%1))").arg(value.sql), SqlType::Number};
    if (type == u"DATE")
        return {asDate(value), SqlType::Date};
    throw DatabaseError(QStringLiteral("ORA-00902: invalid datatype"));
}

// Checks run from the special to the general: DECODE and COUNT before the arguments are printed,
// then the mapped functions, and at the end the name as written with an Unknown type.
Typed Printer::function(const Expr& e, const Scope& scope) {
    // A qualified name is never one of the mapped functions, so its arguments are passed without
    // conversion or a check of their number.
    if (e.name.parts.size() > 1) {
        const std::vector<Typed> a = args(e, scope);
        return {functionName(e.name) + u'(' + joined(a) + u')', SqlType::Unknown};
    }
    const QString name = e.name.canonical(0);
    const int argc = static_cast<int>(e.args.size());
    auto arity = [&](int min, int max) {
        if (argc < min)
            throw DatabaseError(QStringLiteral("ORA-00938: not enough arguments for function"));
        if (argc > max)
            throw DatabaseError(QStringLiteral("ORA-00939: too many arguments for function"));
    };
    if (name == u"DECODE")
        return decode(e, scope);
    // Handled before the rejection of a star below, since COUNT is the one function that takes it.
    // Its argument is not converted: only whether it is NULL, or distinct, matters.
    if (name == u"COUNT") {
        if (e.star)
            return {QStringLiteral("COUNT(*)"), SqlType::Number};
        arity(1, 1);
        return {QStringLiteral("COUNT(%1%2)")
                    .arg(e.distinct ? QStringLiteral("DISTINCT ") : QString(),
                         expr(*e.args[0], scope).sql),
                SqlType::Number};
    }
    if (e.star)
        throw DatabaseError(QStringLiteral("ORA-00936: missing expression"));
    std::vector<Typed> a = args(e, scope);
    const QString distinct = e.distinct ? QStringLiteral("DISTINCT ") : QString();

    if (name == u"SUM" || name == u"AVG") {
        arity(1, 1);
        return {QStringLiteral("ORA_%1(%2%3)").arg(name, distinct, asNumber(a[0])),
                SqlType::Number};
    }
    // Keeps the argument's own type, so the maximum of a Text column is compared as text and that
    // of a Date stays a Date.
    if (name == u"MAX" || name == u"MIN") {
        arity(1, 1);
        return {name + u'(' + distinct + a[0].sql + u')', a[0].type};
    }
    if (name == u"NVL" || name == u"COALESCE" || name == u"GREATEST" || name == u"LEAST") {
        arity(name == u"NVL" ? 2 : 1, name == u"NVL" ? 2 : 255);
        // The first argument with a known type sets the type for all, and the others are converted
        // to it: NVL(n, '0') with a Number n prints COALESCE(n, ORA_TO_NUMBER('0')).
        SqlType type = SqlType::Unknown;
        for (const Typed& t : a)
            if (type == SqlType::Unknown)
                type = t.type;
        QStringList parts;
        for (const Typed& t : a)
            parts << convertTo(t, type);
        // A single value needs no call around it and is returned as converted.
        if (parts.size() == 1)
            return {parts[0], type};
        if (name == u"GREATEST" || name == u"LEAST")
            return {context_.dialect().greatestLeast(name == u"GREATEST", parts), type};
        return {QStringLiteral("COALESCE(") + parts.join(QLatin1String(", ")) + u')', type};
    }
    if (name == u"NVL2") {
        arity(3, 3);
        // The tested first argument has no say in the type; the second decides, or the third when
        // the second is Unknown.
        const SqlType type = a[1].type != SqlType::Unknown ? a[1].type : a[2].type;
        return {QStringLiteral("CASE WHEN %1 IS NOT NULL THEN %2 ELSE %3 END")
                    .arg(a[0].sql, convertTo(a[1], type), convertTo(a[2], type)),
                type};
    }
    if (name == u"TRUNC" || name == u"ROUND") {
        arity(1, 2);
        // Only a first argument known to be a Date gives a Date; Unknown counts as Number here,
        // which affects how the result is compared further out.
        const SqlType type = a[0].type == SqlType::Date ? SqlType::Date : SqlType::Number;
        return {QStringLiteral("ORA_%1(%2)").arg(name, joined(a)), type};
    }
    if (name == u"TO_CHAR") {
        arity(1, 2);
        if (a[0].type == SqlType::Date)
            return {QStringLiteral("ORA_DATE_TO_CHAR(%1)").arg(joined(a)), SqlType::Text};
        return {QStringLiteral("ORA_TO_CHAR(%1)").arg(joined(a)), SqlType::Text};
    }
    if (name == u"TO_DATE") {
        arity(1, 2);
        // Already a date, so the value is returned directly and a format argument is not printed.
        if (a[0].type == SqlType::Date)
            return {a[0].sql, SqlType::Date};
        return {QStringLiteral("ORA_TO_DATE(%1)").arg(joined(a)), SqlType::Date};
    }
    if (name == u"TO_NUMBER") {
        arity(1, 2);
        return {QStringLiteral("ORA_TO_NUMBER(%1)").arg(a[0].sql), SqlType::Number};
    }
    // Maps each name to its least and greatest number of arguments. All the arguments are passed
    // as text, numbers included, so a function added here must accept text for its lengths.
    static const QHash<QString, std::pair<int, int>> textFunctions = {
        {QStringLiteral("SUBSTR"), {2, 3}},  {QStringLiteral("TRIM"), {1, 1}},
        {QStringLiteral("LTRIM"), {1, 2}},   {QStringLiteral("RTRIM"), {1, 2}},
        {QStringLiteral("UPPER"), {1, 1}},   {QStringLiteral("LOWER"), {1, 1}},
        {QStringLiteral("REPLACE"), {2, 3}}, {QStringLiteral("LPAD"), {2, 3}},
        {QStringLiteral("RPAD"), {2, 3}},    {QStringLiteral("CONCAT"), {2, 2}},
        {QStringLiteral("INITCAP"), {1, 1}},
    };
    if (auto it = textFunctions.find(name); it != textFunctions.end()) {
        arity(it->first, it->second);
        const QString list = name == u"SUBSTR" ? context_.dialect().positionedTextArguments(a, 1)
                                               : joined(a, asText);
        return {QStringLiteral("ORA_%1(%2)").arg(name, list), SqlType::Text};
    }
    if (name == u"INSTR" || name == u"LENGTH") {
        arity(1, name == u"INSTR" ? 4 : 1);
        const QString list =
            name == u"INSTR" ? context_.dialect().positionedTextArguments(a, 2) : joined(a, asText);
        return {QStringLiteral("ORA_%1(%2)").arg(name, list), SqlType::Number};
    }
    // Same layout, but here the arguments are passed without conversion, even when they are Text.
    static const QHash<QString, std::pair<int, int>> numberFunctions = {
        {QStringLiteral("ABS"), {1, 1}},   {QStringLiteral("MOD"), {2, 2}},
        {QStringLiteral("FLOOR"), {1, 1}}, {QStringLiteral("CEIL"), {1, 1}},
        {QStringLiteral("SIGN"), {1, 1}},  {QStringLiteral("POWER"), {2, 2}},
    };
    if (auto it = numberFunctions.find(name); it != numberFunctions.end()) {
        arity(it->first, it->second);
        return {QStringLiteral("ORA_%1(%2)").arg(name, joined(a)), SqlType::Number};
    }
    if (name == u"ADD_MONTHS" || name == u"LAST_DAY") {
        arity(name == u"ADD_MONTHS" ? 2 : 1, name == u"ADD_MONTHS" ? 2 : 1);
        // Only the date is converted, in place before joining; the month count of ADD_MONTHS stays
        // as printed.
        a[0].sql = asDate(a[0]);
        return {QStringLiteral("ORA_%1(%2)").arg(name, joined(a)), SqlType::Date};
    }
    // A function of the database itself (registered by its connection hook).
    return {name + u'(' + joined(a) + u')', SqlType::Unknown};
}

// Prints a node by printing its children first and returns the SQL together with its type, which
// the parent uses to choose conversions. Conditions come back as Unknown, so nothing converts
// them.
Typed Printer::expr(const Expr& e, const Scope& scope) {
    switch (e.kind) {
    case ExprKind::Null:
        return {QStringLiteral("NULL"), SqlType::Unknown};
    case ExprKind::Number:
        return {numberLiteral(e.text), SqlType::Number};
    case ExprKind::String:
        return {quoteString(e.text), SqlType::Text};
    case ExprKind::Parameter:
        return parameter(e.text);
    case ExprKind::Column:
        return column(e, scope);
    case ExprKind::Star:
        throw DatabaseError(QStringLiteral("ORA-00936: missing expression"));
    case ExprKind::Unary: {
        const Typed v = expr(*e.args[0], scope);
        if (e.text == u"NOT")
            return {QStringLiteral("(NOT %1)").arg(v.sql), SqlType::Unknown};
        // Negation is written as a subtraction from zero, so that it goes through the same ORA_SUB
        // as the binary minus.
        if (e.text == u"-")
            return {QStringLiteral("ORA_SUB(0, %1)").arg(v.sql), SqlType::Number};
        return {asNumber(v), SqlType::Number};
    }
    case ExprKind::Binary: {
        Typed a = expr(*e.args[0], scope);
        Typed b = expr(*e.args[1], scope);
        const QString& op = e.text;
        if (op == u"AND" || op == u"OR")
            return {QStringLiteral("(%1 %2 %3)").arg(a.sql, op, b.sql), SqlType::Unknown};
        if (op == u"+" || op == u"-" || op == u"*" || op == u"/") {
            static const QHash<QString, QString> names = {
                {QStringLiteral("+"), QStringLiteral("ADD")},
                {QStringLiteral("-"), QStringLiteral("SUB")},
                {QStringLiteral("*"), QStringLiteral("MUL")},
                {QStringLiteral("/"), QStringLiteral("DIV")}};
            SqlType type = SqlType::Number;
            // True when exactly one side is a Date: SYSDATE + 1 is a Date, while the difference of
            // two dates is a Number. An Unknown side counts as not a Date.
            if ((op == u"+" || op == u"-") &&
                (a.type == SqlType::Date) != (b.type == SqlType::Date))
                type = SqlType::Date;
            return {QStringLiteral("ORA_%1(%2, %3)").arg(names.value(op), a.sql, b.sql), type};
        }
        harmonize(a, b);
        return {QStringLiteral("(%1 %2 %3)").arg(a.sql, op, b.sql), SqlType::Unknown};
    }
    case ExprKind::Concat: {
        std::vector<Typed> parts = args(e, scope);
        // Only dates are turned into text here; numbers reach the dialect's concat with their type
        // still set.
        for (Typed& t : parts)
            if (t.type == SqlType::Date)
                t = {asText(t), SqlType::Text};
        return {context_.dialect().concat(parts), SqlType::Text};
    }
    case ExprKind::Function:
        return function(e, scope);
    case ExprKind::Case:
        return caseExpr(e, scope);
    case ExprKind::Cast:
        return cast(e, scope);
    case ExprKind::Subquery: {
        // This scope becomes the parent, which lets the subquery refer to the columns around it.
        // The type is that of its first output column.
        const SelectResult r = select(*e.select, &scope);
        return {u'(' + r.sql + u')', r.types.empty() ? SqlType::Unknown : r.types.front()};
    }
    case ExprKind::Exists:
        return {QStringLiteral("EXISTS (%1)").arg(select(*e.select, &scope).sql), SqlType::Unknown};
    case ExprKind::InSelect: {
        const Typed left = expr(*e.args[0], scope);
        const SelectResult r = select(*e.select, &scope);
        Typed l = left;
        // Only the left side can be adapted, because the subquery is already printed as a whole. A
        // Text left against a Number column becomes ORA_TO_NUMBER(left); right carries just the
        // type, so its SQL is empty.
        if (!r.types.empty()) {
            Typed right{QString(), r.types.front()};
            if (l.type == SqlType::Text && right.type != SqlType::Text)
                l.sql = convertTo(l, right.type);
        }
        return {QStringLiteral("(%1 %2IN (%3))")
                    .arg(l.sql, e.negated ? QStringLiteral("NOT ") : QString(), r.sql),
                SqlType::Unknown};
    }
    case ExprKind::InKeys: {
        const Typed left = expr(*e.args[0], scope);
        return {context_.dialect().inKeys(left.sql, select(*e.select, &scope).sql),
                SqlType::Unknown};
    }
    case ExprKind::InList: {
        const Typed left = expr(*e.args[0], scope);
        QStringList items;
        Typed l = left;
        for (size_t i = 1; i < e.args.size(); ++i) {
            Typed item = expr(*e.args[i], scope);
            // Each item is matched with the original left side, while l keeps a conversion once an
            // item has called for it. A Text t in (1, 2) prints ORA_TO_NUMBER(t) IN (1, 2), and a
            // Number n in ('1') prints n IN (ORA_TO_NUMBER('1')).
            Typed subject = left;
            harmonize(subject, item);
            if (subject.sql != left.sql)
                l.sql = subject.sql;
            items << item.sql;
        }
        return {QStringLiteral("(%1 %2IN (%3))")
                    .arg(l.sql, e.negated ? QStringLiteral("NOT ") : QString(),
                         items.join(QLatin1String(", "))),
                SqlType::Unknown};
    }
    // A Text t between the numbers 1 and 5 prints ORA_TO_NUMBER(t) BETWEEN 1 AND 5.
    case ExprKind::Between: {
        Typed v = expr(*e.args[0], scope);
        Typed low = expr(*e.args[1], scope);
        Typed high = expr(*e.args[2], scope);
        Typed v2 = v;
        harmonize(v, low);
        harmonize(v2, high);
        return {QStringLiteral("(%1 %2BETWEEN %3 AND %4)")
                    .arg(v.sql, e.negated ? QStringLiteral("NOT ") : QString(), low.sql, high.sql),
                SqlType::Unknown};
    }
    case ExprKind::Like: {
        // Both sides are made text, since LIKE compares characters; a third argument, when there
        // is one, is the escape.
        const std::vector<Typed> a = args(e, scope);
        QString out =
            QStringLiteral("(%1 %2LIKE %3")
                .arg(asText(a[0]), e.negated ? QStringLiteral("NOT ") : QString(), asText(a[1]));
        if (a.size() > 2)
            out += QStringLiteral(" ESCAPE ") + a[2].sql;
        return {out + u')', SqlType::Unknown};
    }
    case ExprKind::IsNull:
        return {
            QStringLiteral("(%1 IS %2NULL)")
                .arg(expr(*e.args[0], scope).sql, e.negated ? QStringLiteral("NOT ") : QString()),
            SqlType::Unknown};
    // Passes the inner type through, so that a value in parentheses is still converted like the
    // bare one.
    case ExprKind::Paren: {
        const Typed v = expr(*e.args[0], scope);
        return {u'(' + v.sql + u')', v.type};
    }
    // A tuple has no single type; being Unknown, it is left alone by harmonize.
    case ExprKind::Tuple:
        return {u'(' + joined(args(e, scope)) + u')', SqlType::Unknown};
    }
    return {};
}

} // namespace db::detail
