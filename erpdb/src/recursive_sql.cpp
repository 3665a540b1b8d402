/*
 * Runs a callback and rewraps its standard exceptions as database errors.
 */
#include "recursive_sql.h"

#include "platform/db/errors.h"

#include <QString>
#include <exception>

namespace erpdb {

void asRecursiveSql(const std::function<void()>& prepare) {
    try {
        prepare();
    } catch (const db::DatabaseError&) {
        // Rethrown as it is, so its text gains no ORA-00604 prefix.
        throw;
    } catch (const std::exception& e) {
        throw db::DatabaseError(
            QStringLiteral("ORA-00604: error occurred at recursive SQL level 1: %1")
                .arg(QString::fromUtf8(e.what())));
    }
}

} // namespace erpdb
