// The role check: ERP objects need the role, administration tables are never reachable
// through a session.
#include "erpdb/erpdb.h"
#include "internal.h"
#include "platform/db/session_state.h"

#include <cstring>
#include <sqlite3.h>

namespace erpdb::detail {

namespace {

thread_local int internalDepth = 0;

bool startsWith(const char* name, const char* prefix) {
    return name && sqlite3_strnicmp(name, prefix, static_cast<int>(strlen(prefix))) == 0;
}

bool isAdministration(const char* name) {
    return startsWith(name, "ERPDB_");
}

bool isErpObject(const char* name) {
    return startsWith(name, "VAREK") && strchr(name, '.') != nullptr;
}

// A session changes data, never the schema: as on a server, where the role holds every right
// on the ERP objects but owns none, a definition is refused when it is prepared, before it
// changes anything.
bool changesSchema(int action) {
    switch (action) {
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_VIEW:
    case SQLITE_DROP_TEMP_VIEW:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_TEMP_TRIGGER:
    case SQLITE_DROP_VTABLE:
    case SQLITE_ALTER_TABLE:
        return true;
    default:
        return false;
    }
}

int authorize(void* userData, int action, const char* arg1, const char*, const char*, const char*) {
    if (InternalScope::active())
        return SQLITE_OK;
    if (changesSchema(action))
        return SQLITE_DENY;
    const char* table = nullptr;
    switch (action) {
    case SQLITE_READ:
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        table = arg1;
        break;
    default:
        return SQLITE_OK;
    }
    if (isAdministration(table))
        return SQLITE_DENY;
    if (isErpObject(table) && !hasRole(static_cast<sqlite3*>(userData)))
        return SQLITE_DENY;
    return SQLITE_OK;
}

} // namespace

InternalScope::InternalScope() {
    ++internalDepth;
}
InternalScope::~InternalScope() {
    --internalDepth;
}
bool InternalScope::active() {
    return internalDepth > 0;
}

bool hasRole(sqlite3* connection) {
    return db::sessionState(connection).roles.contains(QString::fromLatin1(kRole));
}

void installRoleCheck(sqlite3* connection) {
    sqlite3_set_authorizer(connection, authorize, connection);
}

} // namespace erpdb::detail
