#pragma once
// What the layer keeps per connection: the session state, the schema's column types (read
// through the backend's catalog) and the translations already made. Lives exactly as long as
// the connection.

#include "session_state.h"
#include "translate.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;

namespace db::detail {

/// The kinds of value the translation tells apart.
enum class SqlType { Unknown, Number, Text, Date, Blob };

SqlType typeFromDeclaration(const QString& declaredType);
FieldType fieldTypeOf(SqlType type);

struct TableInfo {
    /// Column names, upper case, in table order.
    QStringList columns;
    std::vector<SqlType> types;
    /// The backend's spelling of the relation when the dialect's name for the storage name
    /// does not reach it (a server's session-private temporary table); empty otherwise.
    QString relation;
};

/// Whether a view's definition (its SQL text) groups rows with GROUP BY or SELECT DISTINCT.
bool groupsRows(const QString& viewDefinition);

/// Where the translation reads the schema: SQLite's pragmas, or a server's catalog.
class Catalog {
public:
    virtual ~Catalog() = default;
    /// The columns of a table or view by its storage name ("S.A", "USERS"); nullopt
    /// when there is no such object. A session's temporary table of that exact name comes
    /// first, as on SQLite.
    virtual std::optional<TableInfo> table(const QString& name) = 0;
    /// Whether an SQL function of that name exists.
    virtual bool hasFunction(const QString& upperName) = 0;
    /// Whether the stored object of that name is a view whose rows come out of GROUP BY or
    /// SELECT DISTINCT (see groupsRows); false for a table or no such object.
    virtual bool groupedView(const QString& name) = 0;
    /// The query of the view of that name as text the layer's parser reads (a SELECT without
    /// a column list); empty for a table, no such object, or a definition in the backend's own
    /// dialect only.
    virtual QString viewQuery(const QString& /*name*/) { return {}; }
    /// Changes whenever the schema may have changed: cached lookups are then forgotten.
    virtual qint64 schemaVersion() = 0;
};

class Dialect;

class Context {
public:
    /// The context of an SQLite connection: made on first use, which also registers the
    /// layer's SQL functions on it and makes LIKE case-sensitive as in Oracle.
    static Context& of(sqlite3* connection);
    /// A context over another backend's catalog, printed in `dialect`.
    Context(std::unique_ptr<Catalog> catalog, const Dialect& dialect);

    const Dialect& dialect() const { return dialect_; }

    SessionState state;

    /// The columns of a table or view by its SQLite name (temp tables first); nullptr when
    /// there is no such object.
    const TableInfo* table(const QString& name);
    /// Whether an SQL function of that name is registered.
    bool hasFunction(const QString& upperName);
    /// Whether the stored object of that name is a grouped view: backends compute such a view
    /// whole wherever a statement reads it, since a join's conditions do not reach inside.
    bool groupedView(const QString& name);
    /// The query of a view, as Catalog::viewQuery gives it.
    QString viewQuery(const QString& name) { return catalog_->viewQuery(name); }

    /// Cached translations; emptied when the schema changes.
    std::shared_ptr<const Translation> cached(const QString& key);
    void store(const QString& key, std::shared_ptr<const Translation> translation);

    ~Context();

private:
    explicit Context(sqlite3* connection);
    void checkSchema();

    sqlite3* db_ = nullptr;
    std::unique_ptr<Catalog> catalog_;
    const Dialect& dialect_;
    QHash<QString, std::optional<TableInfo>> tables_;
    QHash<QString, bool> functions_;
    QHash<QString, bool> groupedViews_;
    QHash<QString, std::shared_ptr<const Translation>> translations_;
    qint64 schemaVersion_ = -1;
};

/// Registers the ORA_* helper functions (numbers, dates, text) with `context` as user data.
void registerNumberFunctions(sqlite3* db, Context* context);
void registerDateFunctions(sqlite3* db, Context* context);
void registerTextFunctions(sqlite3* db, Context* context);

} // namespace db::detail
