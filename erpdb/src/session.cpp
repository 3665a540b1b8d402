// The connection hook: login check, session tables, packages and the role check.
#include "embedded_sql.h"
#include "erpdb/erpdb.h"
#include "erpdb/server.h"
#include "internal.h"
#include "passwords.h"
#include "platform/db/errors.h"
#include "platform/db/hook.h"
#include "platform/db/layer_settings.h"
#include "platform/db/session_state.h"
#include "recursive_sql.h"
#include "sqlite_util.h"

#include <mutex>

namespace erpdb {

namespace {

// The ERPDB_SETTINGS table is the mark of an ERP database, so an empty SQLite file or one from
// another program gives no row and false.
bool isErpDatabase(sqlite3* connection) {
    sql::Statement statement(connection,
                             QStringLiteral("SELECT 1 FROM sqlite_master "
                                            "WHERE type = 'table' AND name = 'ERPDB_SETTINGS'"));
    return statement.step();
}

// An account that does not exist gives a null string rather than an error, so the hook has no
// separate message for an unknown name.
QString storedPasswordHash(sqlite3* connection, const QString& user) {
    sql::Statement statement(
        connection, QStringLiteral("SELECT PASSWORD_HASH FROM ERPDB_USERS WHERE USERNAME = ?1"));
    statement.bind(1, user);
    return statement.step() ? statement.text(0) : QString();
}

} // namespace

void prepareConnection(sqlite3* connection, const db::ConnectParams& params) {
    detail::InternalScope internal;
    asRecursiveSql([connection, &params] {
        // This test must come first: in a file without ERPDB_USERS the password query could not
        // even be prepared, and the user would see SQLite's error instead of ORA-01034.
        if (!isErpDatabase(connection))
            throw db::DatabaseError(QStringLiteral("ORA-01034: ORACLE not available"));
        // " varek " becomes "VAREK", the form that is looked up and then kept as the session's
        // user.
        const QString user = params.userName().trimmed().toUpper();
        if (user.isEmpty() ||
            !passwords::verify(params.password(), storedPasswordHash(connection, user)))
            throw db::DatabaseError(
                QStringLiteral("ORA-01017: invalid username/password; logon denied"));
        // The session state changes only once the password has been verified; roles left from an
        // earlier login on this connection are dropped.
        auto& state = db::sessionState(connection);
        state.userName = user;
        state.roles.clear();
        // The schema is ours: its views and triggers may call the session's functions.
        sql::exec(connection, QStringLiteral("PRAGMA trusted_schema = ON"));
        // The file is in WAL mode: NORMAL keeps it consistent and spares a sync per commit.
        sql::exec(connection, QStringLiteral("PRAGMA synchronous = NORMAL"));
        sql::exec(connection, QString::fromUtf8(embedded::sessionTablesSql));
        // toLongLong gives 0 for text that is not a number, which means no clock offset.
        detail::registerPackages(
            connection, setting(connection, QString::fromLatin1(kClockOffsetSetting)).toLongLong());
        detail::installRoleCheck(connection);
    });
}

void configureDatabaseLayer() {
    db::LayerSettings settings;
    settings.schemas = {QStringLiteral("VAREK"), QStringLiteral("VAREK_MAT"),
                        QStringLiteral("VAREK_FIN"), QStringLiteral("VAREK_FIS"),
                        QStringLiteral("VAREK_PEC")};
    settings.serverSettingsPrefix = QStringLiteral("varek");
    settings.applicationName = QStringLiteral("varek");
    settings.readTimeoutVariable = "VAREK_DB_READ_TIMEOUT";
    db::configureLayer(settings);
}

// Each call configures the layer again, but the flag lets the two hooks be added once per process.
void installConnectionHook() {
    configureDatabaseLayer();
    static std::once_flag once;
    std::call_once(once, [] {
        db::addConnectionHook(prepareConnection);
        db::addServerConnectionHook(prepareServerConnection);
    });
}

} // namespace erpdb
