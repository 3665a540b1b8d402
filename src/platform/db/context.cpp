#include "context.h"

#include "dialect.h"
#include "errors.h"
#include "sqlite_error.h"

#include <QMutex>
#include <QRegularExpression>
#include <sqlite3.h>
#include <unordered_map>

namespace db::detail {

namespace {

// Guards the map alone, not the contexts in it.
QMutex registryMutex;
std::unordered_map<sqlite3*, Context*>& registry() {
    static std::unordered_map<sqlite3*, Context*> map;
    return map;
}

// The context dies with the connection: SQLite destroys the user data of this marker
// function when the connection closes.
void noop(sqlite3_context* ctx, int, sqlite3_value**) {
    sqlite3_result_null(ctx);
}
void destroyContext(void* data) {
    delete static_cast<Context*>(data);
}

constexpr int kMaxCachedTranslations = 512;

// Gives 0 when the statement cannot be prepared or has no row. Finalizing the null statement left
// by a failed prepare does nothing.
qint64 pragmaValue(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    qint64 value = 0;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        value = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return value;
}

// A catalog statement, finalized on every path.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

// The next row of a catalog read. A read that fails (a cancel, a lost file) raises: taking it
// for a missing object would be remembered with the schema.
bool catalogRow(sqlite3* db, sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throwSqliteError(db);
    return rc == SQLITE_ROW;
}

// The schema of an SQLite connection, read with pragmas.
class SqliteCatalog final : public Catalog {
public:
    explicit SqliteCatalog(sqlite3* db) : db_(db) {}

    // No rows at all means no such object and gives nullopt.
    std::optional<TableInfo> table(const QString& name) override {
        std::optional<TableInfo> info;
        Statement read;
        if (sqlite3_prepare_v2(db_, "SELECT name, type, hidden FROM pragma_table_xinfo(?1)", -1,
                               &read.stmt, nullptr) == SQLITE_OK) {
            const QByteArray utf8 = name.toUtf8();
            // SQLite must copy the text: the buffer dies with this block, while the statement
            // lives until the function returns.
            sqlite3_bind_text(read.stmt, 1, utf8.constData(), static_cast<int>(utf8.size()),
                              SQLITE_TRANSIENT);
            while (catalogRow(db_, read.stmt)) {
                // Set before the hidden test, so a table whose columns are all skipped still
                // counts as existing.
                if (!info)
                    info.emplace();
                // A nonzero value marks a virtual table's hidden column or a generated one.
                // Skipping it before both appends keeps columns and types parallel by index.
                if (sqlite3_column_int(read.stmt, 2) != 0)
                    continue;
                info->columns << QString::fromUtf8(reinterpret_cast<const char*>(
                                                       sqlite3_column_text(read.stmt, 0)))
                                     .toUpper();
                info->types.push_back(typeFromDeclaration(QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(read.stmt, 1)))));
            }
        }
        return info;
    }

    bool hasFunction(const QString& upperName) override {
        sqlite3_stmt* stmt = nullptr;
        bool found = false;
        if (sqlite3_prepare_v2(db_,
                               "SELECT 1 FROM pragma_function_list WHERE lower(name) = lower(?1)",
                               -1, &stmt, nullptr) == SQLITE_OK) {
            const QByteArray utf8 = upperName.toUtf8();
            sqlite3_bind_text(stmt, 1, utf8.constData(), static_cast<int>(utf8.size()),
                              SQLITE_TRANSIENT);
            // A failed step reads as not found rather than raising; Context does not remember that
            // answer, so the next call asks again.
            found = sqlite3_step(stmt) == SQLITE_ROW;
        }
        sqlite3_finalize(stmt);
        return found;
    }

    qint64 schemaVersion() override {
        // The factor keeps the two counters apart: main 5 with temp 2 gives 5000017, main 2 with
        // temp 5 gives 2000011, where a plain sum would be 7 for both.
        return pragmaValue(db_, "PRAGMA main.schema_version") * 1000003 +
               pragmaValue(db_, "PRAGMA temp.schema_version");
    }

    bool groupedView(const QString& name) override { return groupsRows(viewDefinition(name)); }

    QString viewQuery(const QString& name) override {
        // SQLite keeps the CREATE VIEW statement as written; a column list is not read here.
        static const QRegularExpression head(
            QStringLiteral("^\\s*CREATE\\s+(?:TEMP\\w*\\s+)?VIEW\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?"
                           "(?:\"[^\"]*\"|[\\w.]+)\\s+AS\\s+"),
            QRegularExpression::CaseInsensitiveOption);
        const QString definition = viewDefinition(name);
        const QRegularExpressionMatch m = head.match(definition);
        // The match starts at the beginning of the text, so its length is where the query begins:
        // "CREATE VIEW V AS SELECT 1" leaves "SELECT 1". With a column list, as in V(A), the
        // pattern does not match and the result is empty.
        return m.hasMatch() ? definition.mid(m.capturedLength()) : QString();
    }

private:
    // The text of the view `name` resolves to (a TEMP object first, as names resolve); empty
    // for a table.
    QString viewDefinition(const QString& name) {
        QString definition;
        Statement read;
        // Tables are selected too, so that a TEMP table hides a main view of the same name: its
        // row sorts first, is no view, and leaves the definition empty.
        if (sqlite3_prepare_v2(db_,
                               "SELECT type, sql FROM (SELECT type, sql, 0 AS o FROM "
                               "temp.sqlite_schema WHERE name = ?1 COLLATE NOCASE UNION ALL "
                               "SELECT type, sql, 1 FROM main.sqlite_schema WHERE name = ?1 "
                               "COLLATE NOCASE) WHERE type IN ('table', 'view') ORDER BY o LIMIT 1",
                               -1, &read.stmt, nullptr) == SQLITE_OK) {
            const QByteArray utf8 = name.toUtf8();
            sqlite3_bind_text(read.stmt, 1, utf8.constData(), static_cast<int>(utf8.size()),
                              SQLITE_TRANSIENT);
            if (catalogRow(db_, read.stmt) &&
                qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(read.stmt, 0)), "view") ==
                    0)
                definition = QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(read.stmt, 1)));
        }
        return definition;
    }

    sqlite3* db_;
};

} // namespace

bool groupsRows(const QString& viewDefinition) {
    // "IS [NOT] DISTINCT FROM" in a server's definition is a comparison, not a grouping.
    static const QRegularExpression grouping(
        QStringLiteral("\\b(GROUP\\s+BY|SELECT\\s+DISTINCT)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return grouping.match(viewDefinition).hasMatch();
}

// The tests run in order on substrings and the first hit wins: NVARCHAR2(20) contains CHAR and is
// Text, NUMBER(10,2) contains NUM and is Number. An empty declaration, as for a view's computed
// column, is Unknown.
SqlType typeFromDeclaration(const QString& declaredType) {
    const QString t = declaredType.toUpper();
    if (t.contains(u"DATE") || t.contains(u"TIMESTAMP"))
        return SqlType::Date;
    if (t.contains(u"CHAR") || t.contains(u"CLOB") || t.contains(u"TEXT"))
        return SqlType::Text;
    if (t.contains(u"BLOB") || t.contains(u"RAW"))
        return SqlType::Blob;
    if (t.contains(u"NUM") || t.contains(u"INT") || t.contains(u"DEC") || t.contains(u"REAL") ||
        t.contains(u"FLOA") || t.contains(u"DOUB"))
        return SqlType::Number;
    return SqlType::Unknown;
}

FieldType fieldTypeOf(SqlType type) {
    switch (type) {
    case SqlType::Number:
        return FieldType::Float;
    case SqlType::Text:
        return FieldType::String;
    case SqlType::Date:
        return FieldType::DateTime;
    case SqlType::Blob:
        return FieldType::Blob;
    case SqlType::Unknown:
        break;
    }
    return FieldType::Unknown;
}

Context& Context::of(sqlite3* connection) {
    QMutexLocker lock(&registryMutex);
    auto it = registry().find(connection);
    if (it != registry().end())
        return *it->second;
    auto* context = new Context(connection);
    registry().emplace(connection, context);
    // Released before SQLite is called, because SQLite may run destroyContext, and the destructor
    // takes this same non-recursive mutex.
    lock.unlock();
    // From here SQLite owns the context. Registering this name again with the same argument count
    // and encoding would delete the context while the connection is still open.
    sqlite3_create_function_v2(connection, "ORA__CONTEXT", 0, SQLITE_UTF8, context, noop, nullptr,
                               nullptr, destroyContext);
    sqlite3_exec(connection, "PRAGMA case_sensitive_like = ON", nullptr, nullptr, nullptr);
    registerNumberFunctions(connection, context);
    registerDateFunctions(connection, context);
    registerTextFunctions(connection, context);
    return *context;
}

Context::Context(sqlite3* connection)
    : db_(connection), catalog_(std::make_unique<SqliteCatalog>(connection)),
      dialect_(sqliteDialect()) {}

Context::Context(std::unique_ptr<Catalog> catalog, const Dialect& dialect)
    : catalog_(std::move(catalog)), dialect_(dialect) {}

Context::~Context() {
    // A context over another backend's catalog was never entered in the map.
    if (!db_)
        return;
    QMutexLocker lock(&registryMutex);
    // Without this, a later connection allocated at the same address would be given the deleted
    // context.
    registry().erase(db_);
}

void Context::checkSchema() {
    const qint64 version = catalog_->schemaVersion();
    // The initial -1 makes the first check store the real version. functions_ is kept, since
    // registered functions belong to the connection and not to the schema.
    if (version != schemaVersion_) {
        schemaVersion_ = version;
        tables_.clear();
        groupedViews_.clear();
        translations_.clear();
    }
}

// A missing object is remembered as nullopt, so repeated misses do not reach the catalog until the
// schema changes. The pointer leads into tables_: do not hold it across a later lookup or a
// cached() call, which may move or clear the entries.
const TableInfo* Context::table(const QString& name) {
    auto it = tables_.find(name);
    if (it == tables_.end()) {
        std::optional<TableInfo> info = catalog_->table(name);
        it = tables_.insert(name, std::move(info));
    }
    return it->has_value() ? &**it : nullptr;
}

bool Context::groupedView(const QString& name) {
    auto it = groupedViews_.find(name);
    if (it == groupedViews_.end())
        it = groupedViews_.insert(name, catalog_->groupedView(name));
    return *it;
}

bool Context::hasFunction(const QString& upperName) {
    auto it = functions_.find(upperName);
    if (it != functions_.end())
        return true;
    // Only hits are remembered. A function registered later does not change the schema version, so
    // a stored miss would never be dropped.
    const bool found = catalog_->hasFunction(upperName);
    if (found)
        functions_.insert(upperName, true);
    return found;
}

std::shared_ptr<const Translation> Context::cached(const QString& key) {
    checkSchema();
    // Null when the key is unknown. The shared pointer keeps a translation alive for its user even
    // if the cache is emptied meanwhile.
    return translations_.value(key);
}

void Context::store(const QString& key, std::shared_ptr<const Translation> translation) {
    // A full cache is dropped whole instead of tracking use: with 512 entries held, the next store
    // leaves just its own.
    if (translations_.size() >= kMaxCachedTranslations)
        translations_.clear();
    translations_.insert(key, std::move(translation));
}

} // namespace db::detail

namespace db {

SessionState& sessionState(sqlite3* connection) {
    // First use on a handle creates the context, and with it the SQL functions.
    return detail::Context::of(connection).state;
}

QChar SessionState::decimalCharacter() const {
    // The first character is the decimal one: ",." gives a comma. An unset value means a point.
    return nlsNumericCharacters.isEmpty() ? QChar(u'.') : nlsNumericCharacters.at(0);
}

} // namespace db
