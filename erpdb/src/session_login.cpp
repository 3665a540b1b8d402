/*
 * Chooses the login of a session: the explicit one, else the one in the server address, else the
 * default.
 */
#include "erpdb/erpdb.h"
#include "platform/core/errors.h"
#include "platform/db/driver.h"

namespace erpdb {

QString sessionLogin(const QString& database, const QString& explicitUser) {
    const QString addressUser = db::serverNameUser(database);
    if (explicitUser.trimmed().isEmpty())
        return addressUser.isEmpty() ? QString::fromLatin1(kDefaultUser)
                                     : db::loginName(addressUser);
    // Both names are compared as db::loginName returns them, so two spellings that it maps to one
    // login are no conflict.
    if (!addressUser.isEmpty() && db::loginName(addressUser) != db::loginName(explicitUser))
        throw core::Error(QStringLiteral("The server address logs in as %1 and the login given "
                                         "(--user or VAREK_DB_USER) is %2: give one of them.")
                              .arg(db::loginName(addressUser), db::loginName(explicitUser)));
    return db::loginName(explicitUser);
}

} // namespace erpdb
