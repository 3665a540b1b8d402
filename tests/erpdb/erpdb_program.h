#pragma once
// The erpdb program run as an administrator runs it, on a database file or on a scratch
// database of the test server.

#include "support/pg_server.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace erpdb::test {

struct ProgramResult {
    int exitCode;
    QString out;
    QString err;
};

/// The role password the program gets (VAREK_ROLE_PASSWORD).
inline constexpr char kProgramRolePassword[] = "ToolRole_39";

/// Runs erpdb with the account VAREK, its login password and the role password in the
/// environment, plus `extra`.
ProgramResult runErpdb(const QStringList& args, const QProcessEnvironment& extra = {});

/// What `erpdb create` takes for a new database: a file in `dir`, or a new empty database on
/// the test server (its group role dropped at the end). Empty, with the reason, when the
/// backend is a server and none is reachable.
QString newTarget(testpg::Backend backend, const QTemporaryDir& dir, QString* reason);

/// Writes `content` into the file `name` of `dir`; its path.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content);

/// The fields of one line of `erpdb sql --csv` output.
QStringList csvFields(const QString& line);

} // namespace erpdb::test
