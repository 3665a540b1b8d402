#include "driver.h"

#include "errors.h"
#include "libpq.h"

#include <QRegularExpression>
#include <cstring>

namespace db {

const Param& boundParam(const std::vector<Param>& params, const QString& name) {
    const Param* found = nullptr;
    for (const Param& p : params)
        if (p.name().compare(name, Qt::CaseInsensitive) == 0)
            found = &p;
    if (!found || found->value().isEmpty())
        throw DatabaseError(QStringLiteral("ORA-01008: not all variables bound"));
    return *found;
}

bool isServerName(const QString& serverName) {
    const QString s = serverName.trimmed();
    if (s.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
        s.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive))
        return true;
    // libpq's key/value form starts with one of its connection keywords.
    static const QRegularExpression keyValue(
        QStringLiteral("^(host|hostaddr|port|dbname|user|service|sslmode|connect_timeout)\\s*="));
    return keyValue.match(s).hasMatch();
}

bool serverNameHasPassword(const QString& serverName) {
    if (!isServerName(serverName))
        return false;
    PQconninfoOption* options =
        libpq().PQconninfoParse(serverName.trimmed().toUtf8().constData(), nullptr);
    // A name libpq cannot parse fails at connect with its own message.
    if (!options)
        return false;
    bool found = false;
    for (const PQconninfoOption* o = options; o->keyword; ++o)
        if (std::strcmp(o->keyword, "password") == 0 && o->val && *o->val)
            found = true;
    libpq().PQconninfoFree(options);
    return found;
}

} // namespace db
