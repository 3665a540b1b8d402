// The table writer over an SQLite file: a prepared INSERT per target, one row at a time.
#include "sqlite_util.h"
#include "table_writer.h"

namespace erpdb {

namespace {

// Writes rows through a connection it borrows and does not close. The calls run begin(), target()
// for each table, add() for each row, then commit(); a writer destroyed before commit() has
// succeeded undoes its rows.
class SqliteTableWriter final : public TableWriter {
public:
    explicit SqliteTableWriter(sqlite3* connection) : c_(connection) {}

    ~SqliteTableWriter() override {
        if (!open_)
            return;
        // The prepared INSERTs are finalized before the rollback. ROLLBACK TO undoes the rows but
        // leaves the savepoint on the stack, so RELEASE has to follow. The results are ignored
        // because a destructor must not throw.
        targets_.clear();
        sqlite3_exec(c_, savepoint_ ? "ROLLBACK TO erpdb_write; RELEASE erpdb_write" : "ROLLBACK",
                     nullptr, nullptr, nullptr);
    }

    bool isErpTable(const QString& table) override {
        // The name must already be upper case: "VAREK_MAT.ITEMS" goes on to the query, while
        // "ERPDB_USERS" is turned down without one. Views fail the type test below.
        if (!table.startsWith(QLatin1String("VAREK")) || !table.contains(QLatin1Char('.')))
            return false;
        sql::Statement exists(
            c_, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1"));
        exists.bind(1, table);
        return exists.step();
    }

    std::vector<ColumnType> columns(const QString& table) override {
        std::vector<ColumnType> columns;
        sql::Statement info(c_,
                            QStringLiteral("PRAGMA table_xinfo(%1)").arg(sql::quotedName(table)));
        while (info.step()) {
            // Field 6 of table_xinfo is 0 for an ordinary column and 2 or 3 for a generated one,
            // which an INSERT may not fill. A table that does not exist gives no rows, hence an
            // empty list.
            if (info.integer(6) == 0) // not a generated column
                columns.push_back({info.text(1).toUpper(), info.text(2).toUpper()});
        }
        return columns;
    }

    QStringList accounts() override {
        QStringList names;
        sql::Statement users(c_,
                             QStringLiteral("SELECT USERNAME FROM ERPDB_USERS ORDER BY USERNAME"));
        while (users.step())
            names << users.text(0);
        return names;
    }

    void begin() override {
        // Outside a transaction the write lock is taken at once (BEGIN IMMEDIATE), so that the
        // check for rows that follows cannot race another writer.
        savepoint_ = sqlite3_get_autocommit(c_) == 0;
        // Inside a caller's transaction only a savepoint is possible, as SQLite does not nest
        // BEGIN; the rows then become permanent with the caller's own commit.
        sql::exec(c_, savepoint_ ? QStringLiteral("SAVEPOINT erpdb_write")
                                 : QStringLiteral("BEGIN IMMEDIATE"));
        // Set only after the statement has succeeded: if the lock is refused, the destructor must
        // not roll back a transaction that this writer never opened.
        open_ = true;
    }

    bool holdsRows(const QString& table) override {
        sql::Statement any(c_,
                           QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(sql::quotedName(table)));
        return any.step();
    }

    int target(const QString& table, const QStringList& columns) override {
        QStringList quoted;
        QStringList places;
        // Columns A and B give ("A", "B") and (?1, ?2), so add() must receive its values in this
        // same order.
        for (const QString& column : columns) {
            quoted << QLatin1Char('"') + column + QLatin1Char('"');
            places << QStringLiteral("?%1").arg(places.size() + 1);
        }
        targets_.push_back(
            {table, columns,
             std::make_unique<sql::Statement>(c_, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                      .arg(sql::quotedName(table),
                                                           quoted.join(QStringLiteral(", ")),
                                                           places.join(QStringLiteral(", ")))),
             0});
        // The index stays valid when the vector grows and moves its elements, which a pointer to a
        // target would not.
        return static_cast<int>(targets_.size()) - 1;
    }

    void add(int target, const std::vector<QVariant>& values) override {
        Target& t = targets_[static_cast<std::size_t>(target)];
        for (std::size_t i = 0; i < values.size(); ++i)
            t.insert->bind(static_cast<int>(i) + 1, values[i]);
        // Stepped through the raw handle because Statement::step() would raise a plain
        // core::Error, and the row's number would be lost.
        const int rc = sqlite3_step(t.insert->handle());
        if (rc != SQLITE_DONE) {
            // Both facts are read before anything else uses the connection: the parent lookup
            // below runs statements of its own, which replace the last error.
            const QString message = sql::errorText(c_);
            const bool fault = sql::isDatabaseFault(c_);
            t.insert->reset();
            if (fault)
                throw WriteFault(message);
            // The count grows only after a success, so after three accepted rows a refused fourth
            // is reported as row 3.
            throw RowError(withMissingParent(message, t, values), t.table, t.rows);
        }
        t.insert->reset();
        ++t.rows;
    }

    void commit() override {
        // The statements are finalized first, so target numbers handed out earlier are void from
        // here on. If the COMMIT fails, open_ stays true and the destructor rolls back.
        targets_.clear();
        sql::exec(c_,
                  savepoint_ ? QStringLiteral("RELEASE erpdb_write") : QStringLiteral("COMMIT"));
        open_ = false;
    }

private:
    struct Target {
        QString table;
        QStringList columns;
        std::unique_ptr<sql::Statement> insert;
        qint64 rows;
    };

    // SQLite names no key when a foreign key fails: the first column of the row whose value
    // has no parent row, with the value and the parent table.
    QString withMissingParent(const QString& message, const Target& t,
                              const std::vector<QVariant>& values) {
        if (!message.startsWith(QLatin1String("FOREIGN KEY constraint failed")))
            return message;
        sql::Statement keys(
            c_, QStringLiteral("PRAGMA foreign_key_list(%1)").arg(sql::quotedName(t.table)));
        while (keys.step()) {
            // In foreign_key_list field 2 is the parent table, 3 the child column and 4 the parent
            // column. A column that the target does not fill, or a null value, cannot be looked up
            // here and is skipped.
            const qsizetype at = t.columns.indexOf(keys.text(3).toUpper());
            if (at < 0 || values[static_cast<std::size_t>(at)].isNull())
                continue;
            const QString parent = keys.text(2);
            sql::Statement found(c_, QStringLiteral("SELECT 1 FROM %1 WHERE \"%2\" = ?1")
                                         .arg(sql::quotedName(parent), keys.text(4).toUpper()));
            found.bind(1, values[static_cast<std::size_t>(at)]);
            if (!found.step())
                return QStringLiteral("%1: %2 %3 has no row in %4")
                    .arg(message, t.columns[at], values[static_cast<std::size_t>(at)].toString(),
                         parent);
        }
        // Reached when each column finds a match on its own, as can happen with a key of several
        // columns; the message then stays as SQLite gave it.
        return message;
    }

    sqlite3* c_;
    std::vector<Target> targets_;
    bool open_ = false;
    bool savepoint_ = false;
};

} // namespace

std::unique_ptr<TableWriter> sqliteTableWriter(sqlite3* connection) {
    return std::make_unique<SqliteTableWriter>(connection);
}

} // namespace erpdb
