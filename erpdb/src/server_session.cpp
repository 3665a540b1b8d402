// The server hook: the session-private tables and SYSDATE's clock offset of every connection
// to an ERP database on a server.
#include "erpdb/server.h"
#include "pg_util.h"
#include "platform/db/connection.h"
#include "recursive_sql.h"
#include "server_schema.h"

namespace erpdb {

void prepareServerConnection(db::Connection& connection, const db::ConnectParams&) {
    asRecursiveSql([&connection] {
        // Other databases on the server are not ours to change.
        if (!isErpServerDatabase(connection))
            return;
        const QStringList settings =
            pg::query(connection, QStringLiteral("SELECT server_role, clock_offset "
                                                 "FROM public.erpdb_session_settings()"))
                .front();
        pg::execute(connection, server::sessionSql(pg::identifier(settings[0])));
        pg::query(connection,
                  QStringLiteral("SELECT set_config('varek.clock_offset_seconds', $1, false)"),
                  {settings[1].isNull() ? QStringLiteral("0") : settings[1]});
    });
}

} // namespace erpdb
