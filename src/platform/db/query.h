#pragma once
// The query component: SQL as lines in the Oracle dialect, parameters by name, rows read on
// demand, navigation, fields, and cached edits that stay local.

#include "field.h"
#include "param.h"
#include "translate.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace db {

class Database;
class Cursor;
struct Translation;

class Query : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit };
    /// A saved row position (see bookmark()).
    using Bookmark = int;

    explicit Query(QObject* parent = nullptr);
    ~Query() override;

    /// The alias of the database to run on, matched without regard to case.
    QString databaseName() const { return databaseName_; }
    void setDatabaseName(const QString& name);
    QString sessionName() const { return sessionName_; }
    void setSessionName(const QString& name);

    /// The statement as lines; changing it closes the query. Parameters are rebuilt from the
    /// text; a parameter whose name stays keeps its value.
    const QStringList& sql() const { return sql_; }
    void setSql(const QStringList& lines);
    void setSqlText(const QString& text);
    void addSql(const QString& line);
    void clearSql();
    /// The lines joined, each ended by a line break.
    QString sqlText() const;

    /// The parameters in order of first occurrence (":1" is the parameter "1").
    int paramCount() const { return static_cast<int>(params_.size()); }
    Param& param(int index) { return params_.at(index); }
    /// Raises DatabaseError when the statement has no such parameter.
    Param& paramByName(const QString& name);
    Param* findParam(const QString& name);
    /// What each parameter binds now (by upper-case name), as the translation reads them.
    QMap<QString, BindType> bindTypes() const;

    /// Runs the statement and stands on the first row. Connects the database when it is
    /// closed. Raises DatabaseError.
    void open();
    void close();
    /// Sends the statement ahead with the parameters as they are bound now, for a later open()
    /// with the same values to take its rows without waiting for the server (see
    /// Driver::sendAhead); the query itself is left as it was. Returns false, having sent
    /// nothing, where the backend has no use for it. Raises DatabaseError as open() would
    /// before running anything (connecting, translating).
    bool sendAhead();
    /// Runs a statement that returns no rows (DML, BEGIN ... END blocks, SET ROLE).
    void execSql();
    bool active() const { return state_ != State::Inactive; }
    void setActive(bool on);
    State state() const { return state_; }
    /// Rows changed by the last execSql.
    int rowsAffected() const { return rowsAffected_; }

    /// Forward-only reading (set before open): only the current row and the one before it are
    /// kept, so a long result read once in order holds no more than two rows. Going back further
    /// runs the statement again and reads forward to the row asked for (the same rows inside a
    /// read snapshot). Cached edits are refused, and value() reaches only the kept rows.
    bool forwardOnly() const { return forwardOnly_; }
    void setForwardOnly(bool on);

    /// Called after every open, before open() returns; what it raises leaves open() (the query
    /// stays open).
    void setAfterOpen(std::function<void(Query&)> handler) { afterOpen_ = std::move(handler); }

    // Navigation. Rows are read from the database only as far as the navigation needs.
    bool isEmpty() const;
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    void first();
    void next();
    void prior();
    /// Reads every remaining row and stands on the last.
    void last();
    /// Moves by `distance` rows, stopping at either end; returns how far it moved.
    int moveBy(int distance);
    /// 1-based number of the current row; 0 when there is none.
    int recNo() const;
    void setRecNo(int recNo);
    Bookmark bookmark() const { return current_; }
    void gotoBookmark(Bookmark bookmark);

    // Fields of the result, in select order.
    int fieldCount() const { return static_cast<int>(fields_.size()); }
    Field& field(int index) { return *fields_.at(index); }
    /// Raises DatabaseError naming the field when the result has no such column.
    Field& fieldByName(const QString& name);
    Field* findField(const QString& name);

    // Cached edits: local to the rows read, never sent to the database.
    void edit();
    void post();
    void cancel();

    // Access by row for item models.
    /// Rows read from the database so far (released rows included).
    int fetchedRowCount() const { return released_ + static_cast<int>(rows_.size()); }
    /// Whether the database has no more rows to give.
    bool allFetched() const;
    /// Reads up to `count` more rows; returns how many were read.
    int fetchMore(int count);
    /// The value at a read row (0-based), edits applied; raises DatabaseError for a row a
    /// forward-only query has released.
    const core::Variant& value(int row, int column) const;

signals:
    void opened();
    void closed();
    /// Rows [first, last] (0-based) were read.
    void rowsFetched(int first, int last);
    /// A cached edit changed the row.
    void rowChanged(int row);

private:
    friend class Field;
    const core::Variant& currentValue(int column) const;
    void setCurrentValue(int column, const core::Variant& value);
    Database& database();
    void rebuildParams();
    bool fetchRow();
    std::unique_ptr<Cursor> execute(Database& db, Translation& translation);
    void rewind();
    void releaseConsumed();
    std::vector<core::Variant>& rowAt(int row);
    const std::vector<core::Variant>& rowAt(int row) const;
    void requireActive() const;

    QString databaseName_;
    QString sessionName_;
    QStringList sql_;
    std::vector<Param> params_;
    std::function<void(Query&)> afterOpen_;
    Database* database_ = nullptr;
    std::unique_ptr<Cursor> cursor_;
    std::vector<std::unique_ptr<Field>> fields_;
    std::vector<std::vector<core::Variant>> rows_;
    std::vector<core::Variant> editBuffer_;
    State state_ = State::Inactive;
    int current_ = -1;
    int released_ = 0; // rows before rows_.front() that a forward-only query let go
    bool forwardOnly_ = false;
    bool eof_ = true;
    bool bof_ = true;
    int rowsAffected_ = 0;
};

} // namespace db
