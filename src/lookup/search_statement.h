#pragma once
// The statement lines of the lookup dialogs: the caller's select wrapped as a subquery, with a
// marker line before the filter and one before the ordering, and the filter built from a word
// search. The search value never enters the text: it travels as the bind parameter
// kSearchParam.

#include <QString>
#include <QStringList>

namespace lookup {

/// The line after which the search inserts its filter.
inline const QString kWhereMarker = QStringLiteral("/* Clausula WHERE */");
/// The line from which a title click replaces the ordering.
inline const QString kOrderByMarker = QStringLiteral("/* Clausula ORDER BY */");
/// The bind parameter that carries the search value (without the colon).
inline const QString kSearchParam = QStringLiteral("valor_pesquisa");

/// The items of the operator list, in order: "Iniciado", "Finalizado", "Contendo", "=", "<",
/// "<=", ">", ">=", "<>".
QStringList operatorItems();

/// An identifier in double quotes, any double quote inside it doubled.
QString quotedName(const QString& name);

/// "SELECT * FROM (", `sql` unchanged as one line, ")", the WHERE marker, the ORDER BY marker
/// and, when `orderField` is not blank, ORDER BY the trimmed field name quoted.
QStringList buildStatement(const QString& sql, const QString& orderField);

/// The multi-selection dialog's statement: "SELECT T.*  FROM (", `sql` unchanged as one line,
/// ") T ", the WHERE marker and the ORDER BY marker.
QStringList buildAliasedStatement(const QString& sql);

/// The line that keeps rows by their active flag `field`: " AND <field> = 1 " for active rows
/// only, " AND <field> = 0 " for inactive rows only, empty for both (or neither).
QString activeFilterLine(const QString& field, bool ativos, bool inativos);

/// The index of the last line that contains `marker`, or -1.
int lastLineContaining(const QStringList& lines, const QString& marker);

/// Replaces whatever lies between the two markers with `filterLine`, so a new search never
/// adds a second filter. Both markers must be present.
void replaceFilter(QStringList& lines, const QString& filterLine);

/// Replaces the last ORDER BY marker and everything after it with the marker and an ascending
/// ORDER BY on `fieldName`; the filter stays.
void replaceOrder(QStringList& lines, const QString& fieldName);

/// A comparison with its value: `comparison` names the bind parameter, `value` is what to
/// bind to it as text.
struct Predicate {
    QString comparison;
    QString value;
};

/// The comparison for an operator item and a value trimmed of surrounding blanks and control
/// characters: "Iniciado", "Finalizado" and "Contendo" give LIKE with the value followed by,
/// preceded by, or enclosed in percent signs (percent signs and underscores in the value keep
/// their pattern meaning); any other item is used as the operator itself.
Predicate Predicado(const QString& operador, const QString& valor);

/// How the search compares letters.
enum class CaseMode { Upper, Lower, AsTyped };

/// The filter line "WHERE <column expression> <comparison>" and the value to bind: the
/// column quoted, wrapped in Upper or Lower with the text converted to match.
Predicate searchFilter(const QString& column, const QString& operador, const QString& text,
                       CaseMode mode);

/// The statement `text` (lines each ended by a line break) re-ordered by `fieldName`, as the
/// classic lookup orders on a title click: the text before the first "where" (or, without
/// one, before the first "order by"; both found without regard to case), then " where " and
/// the trimmed condition when there is one, then " order by " and the quoted field with
/// " ASC /* ORDER ASC */", or " DESC /* ORDER DESC */" when `text` is ordered ascending by
/// that field already. A statement ordered by exactly the quoted field, without a direction,
/// loses its ordering.
QString alternateOrder(const QString& text, const QString& fieldName);

} // namespace lookup
