#pragma once
// The seam between the layer and a backend, in the shape of Qt SQL's driver/result pair: one
// Driver per open connection, one Result per statement it runs. Query and Connection talk only
// to these; SQLite and PostgreSQL each implement them.

#include "field.h"
#include "param.h"
#include "translate.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace db {

struct SessionState;

/// One statement in the backend's dialect, run once with its binds.
class Result {
public:
    virtual ~Result() = default;
    /// Binds the parameters (position i+1 takes the parameter named names[i]), then the
    /// statement's own `boundTexts` (position names.size()+1 on), and runs the statement.
    /// Raises DatabaseError ("ORA-01008: not all variables bound" for a name without a value).
    virtual void exec(const QStringList& names, const std::vector<Param>& params,
                      const QStringList& boundTexts) = 0;
    /// Asked before exec() for a long result read once in order: the backend hands its rows
    /// over in batches as next() reaches them instead of all at once, where it can (a server
    /// inside a transaction). Otherwise nothing changes.
    virtual void readInBatches() {}
    /// Moves to the next row: true on a row, false at the end. Raises DatabaseError.
    virtual bool next() = 0;
    /// Whether the rows are exhausted.
    virtual bool atEnd() const = 0;
    virtual int columnCount() const = 0;
    virtual QString columnName(int column) const = 0;
    /// The kind the backend reports for a column, for results the translation could not type.
    virtual FieldType columnType(int column) const = 0;
    /// The value of the current row, read as `type` under the session's NLS settings.
    virtual core::Variant value(int column, FieldType type) const = 0;
    /// Rows a DML statement changed; 0 for a query.
    virtual int rowsAffected() const = 0;
};

/// The backend of one open connection.
class Driver {
public:
    enum class Backend { Sqlite, PostgreSql };

    virtual ~Driver() = default;
    virtual Backend backend() const = 0;
    /// The session's login, roles, NLS settings and package state.
    virtual SessionState& state() = 0;
    /// Translates an Oracle statement into the backend's dialect (cached by text and binds).
    virtual Translation translate(const QString& oracleSql,
                                  const QMap<QString, BindType>& bindTypes) = 0;
    /// A result for one translated statement. Raises DatabaseError when it does not compile.
    virtual std::unique_ptr<Result> createResult(const QString& sql) = 0;
    /// Sends a query ahead with its binds (as Result::exec takes them): the server starts on it
    /// now, and the next Result::exec of the same statement with the same binds on this
    /// connection takes its rows instead of waiting for a run of its own. Any other statement
    /// run on the connection first drops what was sent and not taken, so a result taken is
    /// never older than what the session did before taking it. Returns false, having sent nothing,
    /// where the backend has no use for it (an embedded file runs in-process) or enough is already
    /// on its way. Raises DatabaseError only as using the connection does.
    virtual bool sendAhead(const QString& /*sql*/, const QStringList& /*names*/,
                           const std::vector<Param>& /*params*/,
                           const QStringList& /*boundTexts*/) {
        return false;
    }
    /// All-or-nothing units (a BEGIN ... END block): begin, then commit or roll back.
    virtual void beginUnit() = 0;
    virtual void commitUnit() = 0;
    virtual void rollbackUnit() = 0;
    /// Opens a read-only snapshot: every statement until endSnapshot reads the data as it
    /// stood at the first one. Returns false, doing nothing, when a transaction is already
    /// open (its own reads are then the picture) or the backend cannot hold one without
    /// locking writers out. Raises DatabaseError.
    virtual bool beginSnapshot() = 0;
    /// Ends the snapshot that beginSnapshot opened. Never raises: it runs while errors travel.
    virtual void endSnapshot() = 0;
};

/// The parameter bound to `name` (compared without case). Raises "ORA-01008: not all
/// variables bound" when there is none or it was never given a value.
const Param& boundParam(const std::vector<Param>& params, const QString& name);

/// Whether a `SERVER NAME` names a PostgreSQL server: a "postgresql://" or "postgres://" URI,
/// or a libpq key/value string ("host=... dbname=..."). Anything else is an SQLite file.
bool isServerName(const QString& serverName);

/// Whether a server name carries a password (a URI's "user:password@" or a "password="
/// key). Such a name must not be accepted from a command line, where others can read it.
bool serverNameHasPassword(const QString& serverName);

/// The login a server name carries (a URI's "user@" or a "user=" key), as written; empty when
/// it names none.
QString serverNameUser(const QString& serverName);

/// A login name as Oracle reads it: upper case, unless written in double quotes (then as
/// written, without them).
QString loginName(const QString& name);

} // namespace db
