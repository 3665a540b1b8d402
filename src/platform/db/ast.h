#pragma once
// The parsed form of the Oracle statements the translation understands.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace db::sql {

struct Select;
struct Expr;
using ExprPtr = std::unique_ptr<Expr>;
using SelectPtr = std::unique_ptr<Select>;

/// A name as written: parts of a dotted name, each with whether it was quoted.
struct Name {
    QStringList parts;
    std::vector<bool> quoted;
    /// Upper case unless quoted, as Oracle stores names.
    QString canonical(int index) const;
    QString joined() const;
};

enum class ExprKind {
    Null,      // NULL or ''
    Number,    // text
    String,    // text
    Parameter, // text = name
    Column,    // name; outer = (+)
    Star,      // name = qualifier (may be empty)
    Unary,     // text = "-", "+", "NOT"; args[0]
    Binary,    // text = operator (upper case for AND/OR); args[0], args[1]
    Concat,    // args
    Function,  // name; args; distinct; star for COUNT(*)
    Case,      // args: [operand?] when/then pairs [else]; hasOperand, hasElse
    Cast,      // args[0]; text = target type (upper), length
    Subquery,  // select
    Exists,    // select
    InList,    // args[0] IN (args[1..]); negated
    InSelect,  // args[0] IN (select); negated
    InKeys,    // args[0] IN (select), the select reading nothing of the rows around it
    Between,   // args[0..2]; negated
    Like,      // args[0] LIKE args[1] [ESCAPE args[2]]; negated
    IsNull,    // args[0]; negated
    Paren,     // args[0]
    Tuple,     // args (a parenthesised list)
};

struct Expr {
    ExprKind kind = ExprKind::Null;
    QString text;
    Name name;
    std::vector<ExprPtr> args;
    SelectPtr select;
    bool outer = false;
    bool negated = false;
    bool distinct = false;
    bool star = false;
    bool hasOperand = false;
    bool hasElse = false;
    int length = 0;
    /// The text the expression was parsed from, for column names.
    QString source;
};

struct SelectItem {
    ExprPtr expr;
    QString alias;
    bool aliasQuoted = false;
};

enum class JoinKind { Comma, Inner, Left, Right, Full, Cross };

struct TableRef {
    Name name;        // a table or view
    SelectPtr select; // or a subquery
    QString alias;
    bool aliasQuoted = false;
    JoinKind join = JoinKind::Comma;
    ExprPtr on;
    /// A grouped view read only for the keys a condition gives it (view_pushdown.h): computed
    /// where it is read, never shared with other reads of the view.
    bool readByKey = false;
};

struct SelectCore {
    bool distinct = false;
    std::vector<SelectItem> items;
    std::vector<TableRef> from;
    ExprPtr where;
    std::vector<ExprPtr> groupBy;
    ExprPtr having;
};

struct OrderItem {
    ExprPtr expr;
    bool descending = false;
    int nulls = 0; // 0 default, 1 first, 2 last
};

struct Select {
    std::vector<SelectCore> cores;
    /// Between cores: "UNION", "UNION ALL", "INTERSECT", "EXCEPT".
    QStringList operators;
    std::vector<OrderItem> orderBy;
};

struct Assignment {
    Name column;
    ExprPtr value;
};

enum class StatementKind {
    Select,
    Insert,
    Update,
    Delete,
    Call,
    Block,
    SetRole,
    Nothing,
    Passthrough
};

struct Statement {
    StatementKind kind = StatementKind::Nothing;
    SelectPtr select;          // Select; Insert ... SELECT
    TableRef target;           // Insert/Update/Delete
    std::vector<Name> columns; // Insert
    std::vector<ExprPtr> values;
    std::vector<Assignment> assignments; // Update
    ExprPtr where;                       // Update/Delete
    ExprPtr call;                        // Call: a Function or Column expression
    std::vector<Statement> body;         // Block
    QString role, password;              // SetRole
    QString text;                        // Passthrough
};

/// Parses one statement. Raises DatabaseError with Oracle's parse messages.
Statement parse(const QString& text);

} // namespace db::sql
