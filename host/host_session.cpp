/*
 * Opens the ERP database connection and brings it to the state a plug-in expects before it adopts
 * the handle. The constructor validates the settings, opens the connection, wraps it in a named
 * db::Database and calls prepare, whose statements reach the connection through that name. A hook
 * registered last repeats prepare when a lost server session is established again. The destructor
 * undoes this in reverse order.
 */
#include "host_session.h"

#include "erpdb/erpdb.h"
#include "number_format.h"
#include "platform/core/errors.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/driver.h"
#include "platform/db/hook.h"
#include "platform/db/query.h"
#include "platform/db/session.h"

#include <QFileInfo>
#include <cstdio>

namespace host {

namespace {

// Links the queries here to the connection: the constructor gives this name to database_, and each
// query must set the same one to run on its handle.
const QString kHostDatabase = QStringLiteral("ERP_Host");

// Raises an error for a missing file or one that is not an ERP database, with a message of its own
// for a truncated one. The shared-file warning only goes to stderr and does not stop the session.
void checkDatabaseFile(const QString& path) {
    if (!QFileInfo::exists(path))
        throw core::Error(QStringLiteral("The database %1 does not exist.").arg(path));
    if (!erpdb::isErpDatabaseFile(path))
        throw core::Error(erpdb::isCutShortDatabaseFile(path)
                              ? QStringLiteral("%1 is damaged: it is shorter than its header says "
                                               "(cut short). Restore it from a backup.")
                                    .arg(path)
                              : QStringLiteral("%1 is not an ERP database.").arg(path));
    const QString shared = erpdb::sharedFileWarning(path);
    if (!shared.isEmpty())
        std::fprintf(stderr, "erp-host: %s\n", qPrintable(shared));
}

} // namespace

HostSession::HostSession(const SessionOptions& options)
    : settings_(options.settings), language_(options.language), company_(options.company) {
    // A server checks its own database at connect; a file is checked here, before SQLite
    // would create an empty one.
    if (!db::isServerName(settings_.serverName))
        checkDatabaseFile(settings_.serverName);
    else if (db::serverNameHasPassword(settings_.serverName))
        throw core::Error(QStringLiteral("The server name holds a password, which others can "
                                         "read on a command line; give the password in %1.")
                              .arg(QString::fromLatin1(session::DeploymentSettings::kPasswordVar)));
    // SET ROLE takes no bind variable: only a plain identifier goes into its text.
    if (!session::isValidRolePassword(settings_.rolePassword))
        throw core::Error(
            QStringLiteral("The role password is missing or holds characters "
                           "other than letters, digits and '_' (set %1).")
                .arg(QString::fromLatin1(session::DeploymentSettings::kRolePasswordVar)));
    // Has to come before the open, so that the hook is already there for the connection made next.
    erpdb::installConnectionHook();
    connection_ = db::Connection::open(
        db::Session::defaultSession(),
        db::ConnectParams({QStringLiteral("SERVER NAME=") + settings_.serverName,
                           QStringLiteral("USER NAME=") + settings_.userName,
                           QStringLiteral("PASSWORD=") + settings_.password}));
    database_ = std::make_unique<db::Database>();
    database_->setDatabaseName(kHostDatabase);
    database_->setHandle(connection_.get());

    prepare();
    // A lost server connection comes back as a new session: prepared again before its first
    // statement, with the plug-in's number format.
    reconnectHook_ =
        db::addServerConnectionHook([this](db::Connection& connection, const db::ConnectParams&) {
            // The hook is handed the connection concerned, and only this session's own is
            // prepared. The number format follows prepare so that it is applied after the NLS
            // settings.
            if (database_ && &connection == connection_.get()) {
                prepare();
                applyNumericCharacters(connection);
            }
        });
}

// Enables the role before the statements that use VAREK's objects. It stages the language and
// company given to the constructor, so a re-established session starts with those values.
void HostSession::prepare() {
    run(QStringLiteral("SET ROLE VAREK_USER IDENTIFIED BY ") + settings_.rolePassword);
    run(QStringLiteral("BEGIN VAREK.SET_NLS_PARAMETERS; END;"));
    db::Query company;
    company.setDatabaseName(kHostDatabase);
    company.setSqlText(QStringLiteral("BEGIN VAREK.PKG_VAREK.SET_EMPRESA(:empresa); END;"));
    company.paramByName(QStringLiteral("empresa")).setAsFloat(company_);
    company.execSql();
    stageParameters(language_, company_);
}

// The hook captures this, so it is removed before the members go. database_ holds a plain pointer
// to the connection and is therefore released first.
HostSession::~HostSession() {
    db::removeServerConnectionHook(reconnectHook_);
    database_.reset();
    connection_.reset();
}

void HostSession::run(const QString& sql) {
    db::Query query;
    query.setDatabaseName(kHostDatabase);
    query.setSqlText(sql);
    query.execSql();
}

// Inserts four rows, numbered from 1 in n_value by list position, with numbers stored as text in
// c_value. With language 1 the first row is "*BDE*LANGUAGE", 1, "1"; the user name comes last,
// with n_value 4. Rows from an earlier call are not removed here.
void HostSession::stageParameters(int language, int company) {
    const QList<std::pair<QString, QString>> parameters{
        {QStringLiteral("LANGUAGE"), QString::number(language)},
        {QStringLiteral("DEFAULT COMPANY"), QString::number(company)},
        {QStringLiteral("SERVER NAME"), settings_.serverName},
        {QStringLiteral("USER NAME"), settings_.userName},
    };
    db::Query insert;
    insert.setDatabaseName(kHostDatabase);
    insert.setSqlText(QStringLiteral("insert into varek.varek_session (name, n_value, c_value) "
                                     "values (:name, :n_value, :c_value)"));
    int order = 0;
    for (const auto& [name, value] : parameters) {
        insert.paramByName(QStringLiteral("name")).setAsString(QStringLiteral("*BDE*") + name);
        insert.paramByName(QStringLiteral("n_value")).setAsInteger(++order);
        insert.paramByName(QStringLiteral("c_value")).setAsString(value);
        insert.execSql();
    }
}

} // namespace host
