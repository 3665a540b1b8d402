#include "erp_fixture.h"

#include "erpdb/erpdb.h"
#include "platform/core/errors.h"
#include "platform/db/hook.h"
#include "support/encoded_image.h"

#include <QFile>
#include <sqlite3.h>

namespace frametest {

namespace {

int traceStatement(unsigned, void*, void* statement, void* text) {
    sqlite3* connection = sqlite3_db_handle(static_cast<sqlite3_stmt*>(statement));
    statementLog().emplace_back(connection, QString::fromUtf8(static_cast<const char*>(text)));
    return 0;
}

void installStatementLog() {
    static const bool installed = [] {
        db::addConnectionHook([](sqlite3* connection, const db::ConnectParams&) {
            sqlite3_trace_v2(connection, SQLITE_TRACE_STMT, traceStatement, nullptr);
        });
        return true;
    }();
    (void)installed;
}

} // namespace

ErpFixture::ErpFixture() : path_(dir_.filePath(QStringLiteral("erp.db"))) {
    erpdb::CreateOptions options;
    options.rolePassword = QString::fromLatin1(kRolePassword);
    options.userName = QString::fromLatin1(kUser);
    options.userPassword = QString::fromLatin1(kPassword);
    erpdb::createDatabase(path_, options);
    exec(QStringLiteral(
             "INSERT INTO \"VAREK_FIS.EMPRESA\" (CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO) VALUES "
             "(1, 'Açúcar e Café do Vale ltda', X'%1'), (2, 'Sem Logotipo', NULL), "
             "(3, 'Logotipo Estragado', X'00010203')")
             .arg(QString::fromLatin1(testsupport::encodedImage(4, 3, Qt::red, "BMP").toHex())));
    erpdb::installConnectionHook();
    installStatementLog();
}

void ErpFixture::exec(const QString& sql) const {
    sqlite3* connection = nullptr;
    sqlite3_open_v2(QFile::encodeName(path_).constData(), &connection, SQLITE_OPEN_READWRITE,
                    nullptr);
    char* error = nullptr;
    const int rc = sqlite3_exec(connection, sql.toUtf8().constData(), nullptr, nullptr, &error);
    const QString message = error ? QString::fromUtf8(error) : QString();
    sqlite3_free(error);
    sqlite3_close(connection);
    if (rc != SQLITE_OK)
        throw core::Error(QStringLiteral("fixture: %1").arg(message));
}

frame::DeploymentSettings ErpFixture::settings() const {
    frame::DeploymentSettings settings;
    settings.serverName = path_;
    settings.userName = QString::fromLatin1(kUser);
    settings.password = QString::fromLatin1(kPassword);
    settings.rolePassword = QString::fromLatin1(kRolePassword);
    return settings;
}

QStringList ErpFixture::connectLines() const {
    return {QStringLiteral("SERVER NAME=") + path_,
            QStringLiteral("USER NAME=") + QString::fromLatin1(kUser),
            QStringLiteral("PASSWORD=") + QString::fromLatin1(kPassword)};
}

void ErpFixture::setClockOffset(long long seconds) const {
    sqlite3* connection = nullptr;
    sqlite3_open_v2(QFile::encodeName(path_).constData(), &connection, SQLITE_OPEN_READWRITE,
                    nullptr);
    erpdb::setSetting(connection, QString::fromLatin1(erpdb::kClockOffsetSetting),
                      QString::number(seconds));
    sqlite3_close(connection);
}

std::vector<std::pair<sqlite3*, QString>>& statementLog() {
    static std::vector<std::pair<sqlite3*, QString>> log;
    return log;
}

QStringList loggedStatements(const QString& needle) {
    QStringList found;
    for (const auto& [connection, text] : statementLog()) {
        if (text.contains(needle, Qt::CaseInsensitive))
            found << text;
    }
    return found;
}

} // namespace frametest
