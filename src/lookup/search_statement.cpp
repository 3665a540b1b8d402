/*
 * Builds and rewrites the text of lookup statements, without any state of its own. A statement
 * starts as a list of lines from buildStatement or buildAliasedStatement, which end the wrapped
 * select with two marker lines. searchFilter makes a WHERE line together with the value to bind,
 * replaceFilter puts such a line between the markers, and replaceOrder rewrites everything from
 * the second marker on. alternateOrder does not use the markers: it takes a whole text and finds
 * its parts by keyword.
 */
#include "search_statement.h"

#include <algorithm>

namespace lookup {

namespace {

// Blanks and control characters, as the search box trims them.
bool isBlank(QChar c) {
    return c.unicode() <= u' ';
}

// Trims only characters up to U+0020, so a no-break space stays, unlike with QString::trimmed.
// Text made only of blanks becomes empty.
QString trimmedBlanks(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

QStringList operatorItems() {
    return {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
            QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
            QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
}

QString quotedName(const QString& name) {
    QString inner = name;
    // Doubling keeps an inner quote from ending the name: a"b becomes "a""b".
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

QStringList buildStatement(const QString& sql, const QString& orderField) {
    // The closing bracket has a line of its own, so a line comment at the end of `sql` cannot
    // swallow it once the lines are joined with breaks.
    QStringList lines{QStringLiteral("SELECT * FROM ("), sql, QStringLiteral(")"), kWhereMarker,
                      kOrderByMarker};
    const QString field = orderField.trimmed();
    if (!field.isEmpty())
        lines << QStringLiteral("ORDER BY ") + quotedName(field);
    return lines;
}

QStringList buildAliasedStatement(const QString& sql) {
    return {QStringLiteral("SELECT T.*  FROM ("), sql, QStringLiteral(") T "), kWhereMarker,
            kOrderByMarker};
}

QString activeFilterLine(const QString& field, bool ativos, bool inativos) {
    if (ativos == inativos)
        return {};
    return QStringLiteral(" AND ") + field +
           (ativos ? QStringLiteral(" = 1 ") : QStringLiteral(" = 0 "));
}

int lastLineContaining(const QStringList& lines, const QString& marker) {
    // Searches from the end, so the dialog's own marker wins over the same text inside the
    // caller's select.
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (lines.at(i).contains(marker))
            return static_cast<int>(i);
    return -1;
}

void replaceFilter(QStringList& lines, const QString& filterLine) {
    const int where = lastLineContaining(lines, kWhereMarker);
    const int order = lastLineContaining(lines, kOrderByMarker);
    Q_ASSERT(where >= 0 && order >= 0);
    if (order - where > 0)
        lines.remove(where, order - where);
    lines.insert(where, kWhereMarker);
    lines.insert(where + 1, filterLine);
}

void replaceOrder(QStringList& lines, const QString& fieldName) {
    const int order = lastLineContaining(lines, kOrderByMarker);
    Q_ASSERT(order >= 0);
    // Cuts the marker and all that follows, so repeated calls leave a single ORDER BY line.
    lines.resize(order);
    lines << kOrderByMarker << QStringLiteral("ORDER BY ") + quotedName(fieldName);
}

Predicate Predicado(const QString& operador, const QString& valor) {
    // Trimmed before the percent signs are added, so " ana " with "Contendo" gives %ana%. An empty
    // value gives %%, which matches every text that is not null.
    const QString value = trimmedBlanks(valor);
    const QString param = u':' + kSearchParam;
    if (operador == QLatin1String("Iniciado"))
        return {QStringLiteral("LIKE ") + param, value + u'%'};
    if (operador == QLatin1String("Finalizado"))
        return {QStringLiteral("LIKE ") + param, u'%' + value};
    if (operador == QLatin1String("Contendo"))
        return {QStringLiteral("LIKE ") + param, u'%' + value + u'%'};
    return {operador + u' ' + param, value};
}

Predicate searchFilter(const QString& column, const QString& operador, const QString& text,
                       CaseMode mode) {
    QString expression = quotedName(column);
    QString value = text;
    switch (mode) {
    case CaseMode::Upper:
        // Column and value are converted alike, or they would not meet: NOME, "Contendo" and "ana"
        // give WHERE Upper("NOME") LIKE :valor_pesquisa with %ANA%.
        expression = QStringLiteral("Upper(%1)").arg(expression);
        value = value.toUpper();
        break;
    case CaseMode::Lower:
        expression = QStringLiteral("Lower(%1)").arg(expression);
        value = value.toLower();
        break;
    case CaseMode::AsTyped:
        break;
    }
    const Predicate predicate = Predicado(operador, value);
    return {QStringLiteral("WHERE ") + expression + u' ' + predicate.comparison, predicate.value};
}

QString alternateOrder(const QString& text, const QString& fieldName) {
    const QString lower = text.toLower();
    const qsizetype where = lower.indexOf(QLatin1String("where"));
    const qsizetype order = lower.indexOf(QLatin1String("order by"));
    // Everything up to the closing line break.
    const qsizetype end = text.endsWith(u'\n') ? text.size() - 1 : text.size();

    QString base = text;
    if (where >= 0)
        base = text.left(where);
    else if (order >= 0)
        base = text.left(order);
    QString condition;
    if (where >= 0) {
        // Skips the five letters of "where" and one separator.
        const qsizetype from = where + 6;
        // The length is held at 0 or more because mid reads a negative one as "to the end of the
        // text".
        condition = text.mid(from, std::max<qsizetype>(0, (order >= 0 ? order : end) - from));
    }
    const QString orderPart =
        order >= 0 ? text.mid(order + 9, std::max<qsizetype>(0, end - order - 9)) : QString();

    QString statement = base;
    condition = condition.trimmed();
    if (!condition.isEmpty())
        statement += QStringLiteral(" where ") + condition;
    const QString quoted = quotedName(fieldName);
    const QString ascending = QStringLiteral(" ASC /* ORDER ASC */");
    // Looks for the exact text this function writes, so clicks on one field alternate: ASC is
    // found and becomes DESC, then ASC is missing and comes back. An ordering written differently
    // starts with ASC.
    const QString direction = text.contains(QStringLiteral(" order by ") + quoted + ascending)
                                  ? QStringLiteral(" DESC /* ORDER DESC */")
                                  : ascending;
    // Equal only when the old ordering is the bare quoted field; no new ordering is added then.
    if (orderPart != quoted)
        statement += QStringLiteral(" order by ") + quoted + direction;
    return statement;
}

} // namespace lookup
