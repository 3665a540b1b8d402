#include "pg_connect.h"

#include "layer_settings.h"
#include "libpq.h"
#include "pg_wait.h"

#include <cstring>
#include <vector>

namespace db::detail {

namespace {

// Defaults the URI may override (the connect time PGCONNECT_TIMEOUT too): connect in bounded
// time, and notice a host that has gone away mid-statement (keepalive probes every 10 s after
// 30 s idle; unacknowledged data or probes give up after 60 s).
constexpr const char* kDefaults[][2] = {
    {"connect_timeout", "10"},     {"keepalives", "1"},       {"keepalives_idle", "30"},
    {"keepalives_interval", "10"}, {"keepalives_count", "3"}, {"tcp_user_timeout", "60000"},
};

QString firstLine(const char* text) {
    return QString::fromUtf8(text).trimmed().section(u'\n', 0, 0).trimmed();
}

} // namespace

pg_conn* connectServer(const QString& conninfo, const QString& user, const QString& password) {
    const QByteArray info = conninfo.trimmed().toUtf8();
    const QByteArray userUtf8 = user.toUtf8();
    const QByteArray passwordUtf8 = password.toUtf8();
    // Later entries win: the defaults come before the URI, the login given by the caller
    // after it. DateStyle ISO makes dates read back as the layer writes them.
    std::vector<const char*> keys;
    std::vector<const char*> values;
    for (const auto& [key, value] : kDefaults) {
        // The environment's connect time, as libpq's own default.
        if (std::strcmp(key, "connect_timeout") == 0 &&
            !qEnvironmentVariableIsEmpty("PGCONNECT_TIMEOUT"))
            continue;
        keys.push_back(key);
        values.push_back(value);
    }
    const QByteArray application = layerSettings().applicationName.toUtf8();
    const char* const fixedKeys[] = {"dbname", "application_name", "options"};
    const char* const fixedValues[] = {info.constData(), application.constData(),
                                       "-c DateStyle=ISO,DMY -c client_encoding=UTF8 "
                                       "-c search_path=public,ora"};
    keys.insert(keys.end(), std::begin(fixedKeys), std::end(fixedKeys));
    values.insert(values.end(), std::begin(fixedValues), std::end(fixedValues));
    if (!userUtf8.isEmpty()) {
        keys.push_back("user");
        values.push_back(userUtf8.constData());
    }
    if (!passwordUtf8.isEmpty()) {
        keys.push_back("password");
        values.push_back(passwordUtf8.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    return libpq().PQconnectdbParams(keys.data(), values.data(), 1);
}

QString loginError(pg_conn* conn, const QString& fallback) {
    const QString reason =
        conn ? QString::fromUtf8(libpq().PQerrorMessage(conn)).trimmed() : QString();
    if ((conn && libpq().PQconnectionNeedsPassword(conn)) ||
        reason.contains(QLatin1String("authentication failed")) ||
        reason.contains(QLatin1String("password")))
        return QStringLiteral("ORA-01017: invalid username/password; logon denied");
    if (reason.contains(QLatin1String("Connection refused")) ||
        reason.contains(QLatin1String("timeout expired")) ||
        reason.contains(QLatin1String("No such file or directory")))
        return QStringLiteral("ORA-12541: TNS:no listener (%1)").arg(reason);
    return QStringLiteral("%1 (%2)").arg(fallback, reason);
}

bool connectionLost(pg_conn* conn) {
    return libpq().PQstatus(conn) != CONNECTION_OK;
}

QString lostMessage(const pg_result* result, pg_conn* conn) {
    if (timedOut(conn))
        return QStringLiteral("ORA-12609: TNS:Receive timeout occurred (the server sent nothing "
                              "for %1 s; %2 sets the limit)")
            .arg(readTimeoutSeconds())
            .arg(QString::fromLatin1(layerSettings().readTimeoutVariable));
    auto* r = const_cast<PGresult*>(result);
    const char* primary = r ? libpq().PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    QString reason = primary ? firstLine(primary) : QString();
    if (reason.isEmpty())
        reason = firstLine(libpq().PQerrorMessage(conn));
    return QStringLiteral("ORA-03113: end-of-file on communication channel (%1)").arg(reason);
}

} // namespace db::detail
