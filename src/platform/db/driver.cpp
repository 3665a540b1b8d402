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

namespace {

// The value of `keyword` in a server name; empty when it has none or libpq cannot parse it (it
// then fails at connect with its own message).
QString serverNameValue(const QString& serverName, const char* keyword) {
    if (!isServerName(serverName))
        return {};
    PQconninfoOption* options =
        libpq().PQconninfoParse(serverName.trimmed().toUtf8().constData(), nullptr);
    if (!options)
        return {};
    QString value;
    for (const PQconninfoOption* o = options; o->keyword; ++o)
        if (std::strcmp(o->keyword, keyword) == 0 && o->val)
            value = QString::fromUtf8(o->val);
    libpq().PQconninfoFree(options);
    return value;
}

} // namespace

bool serverNameHasPassword(const QString& serverName) {
    return !serverNameValue(serverName, "password").isEmpty();
}

QString serverNameUser(const QString& serverName) {
    return serverNameValue(serverName, "user");
}

QString loginName(const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.size() >= 2 && trimmed.startsWith(u'"') && trimmed.endsWith(u'"'))
        return trimmed.mid(1, trimmed.size() - 2);
    return trimmed.toUpper();
}

} // namespace db
