/*
 * Opens and prepares the library's own database session and loads the translations of the grid and
 * editor controls. The constructor sets up Database1 but runs no statement; the first connection
 * triggers Database1AfterConnect, which checks the role password, takes the company from the
 * parameters and lets prepareSession run three statements. prepared_ remembers the connection that
 * got through this, so that the reconnect hook repeats the work only there. empresa_ holds the
 * company to restore and follows later SetEmpresa calls.
 */
#include "data_module.h"

#include "platform/core/dispatch.h"
#include "platform/core/errors.h"
#include "platform/core/formatting.h"
#include "platform/db/database.h"
#include "platform/db/hook.h"
#include "platform/db/query.h"
#include "platform/lang/dispatcher.h"
#include "platform/lang/localizer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace session {

namespace {

// `DEFAULT COMPANY` read under the global format settings; 1 when missing or not a number.
double defaultCompany(const QStringList& params) {
    const QString text = db::ConnectParams(params).value(QStringLiteral("DEFAULT COMPANY"));
    try {
        // The line "DEFAULT COMPANY=1" yields 1.0. Only a conversion error falls back to 1; other
        // exceptions travel on.
        return static_cast<double>(core::textToFloat(text));
    } catch (const core::ConversionError&) {
        return 1.0;
    }
}

} // namespace

// The members are created before the body runs, with this object as their parent, so Qt deletes
// them along with it. The after-connect handler is set before anything here can use the
// connection.
TDataModule_Library::TDataModule_Library(const DeploymentSettings& settings, QObject* parent)
    : QObject(parent), Database1(new db::Database(this)),
      siLangDispatcher_Main(new lang::Dispatcher(
          {QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")},
          this)),
      rolePassword_(settings.rolePassword) {
    setObjectName(QStringLiteral("DataModule_Library"));
    Database1->setObjectName(QStringLiteral("Database1"));
    Database1->setDatabaseName(QString::fromLatin1(kDatabaseName));
    Database1->setDriverName(QStringLiteral("ORACLE"));
    Database1->setLoginPrompt(false);
    Database1->setParams(designTimeParams(settings));
    Database1->setAfterConnect([this](db::Database& sender) { Database1AfterConnect(sender); });
    siLangDispatcher_Main->setObjectName(QStringLiteral("siLangDispatcher_Main"));
    // A lost server connection comes back as a new session without the role, the NLS
    // settings or the company: this module's own connection gets them again.
    reconnectHook_ =
        db::addServerConnectionHook([this](db::Connection& connection, const db::ConnectParams&) {
            // During the first connection prepared_ is still null, so the hook stays idle and
            // Database1AfterConnect does the work. The comparison with handle() also leaves out a
            // connection that Database1 has since exchanged for an adopted one.
            if (prepared_ && &connection == prepared_ && Database1->handle() == prepared_)
                prepareSession();
        });
    DataModuleCreate();
}

// The hook goes first because its lambda holds this object's address; a reconnection after
// destruction would call into freed memory. Database1 still exists here, since child objects are
// deleted only after this body.
TDataModule_Library::~TDataModule_Library() {
    db::removeServerConnectionHook(reconnectHook_);
    Database1->close();
}

QStringList TDataModule_Library::designTimeParams(const DeploymentSettings& settings) {
    return {
        QStringLiteral("SERVER NAME=") + settings.serverName,
        QStringLiteral("NET PROTOCOL=TNS"),
        QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("SCHEMA CACHE SIZE=8"),
        QStringLiteral("LANGDRIVER=BLLT1PT0"),
        QStringLiteral("SQLQRYMODE=SERVER"),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("SCHEMA CACHE TIME=-1"),
        QStringLiteral("MAX ROWS=-1"),
        QStringLiteral("BATCH COUNT=200"),
        QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
        QStringLiteral("SCHEMA CACHE DIR="),
        QStringLiteral("ENABLE BCD=FALSE"),
        QStringLiteral("ENABLE INTEGERS=FALSE"),
        QStringLiteral("LIST SYNONYMS=NONE"),
        QStringLiteral("ROWSET SIZE=20"),
        QStringLiteral("BLOBS TO CACHE=6144"),
        QStringLiteral("BLOB SIZE=8192"),
        QStringLiteral("USER NAME=") + settings.userName,
        QStringLiteral("PASSWORD=") + settings.password,
        QStringLiteral("DEFAULT COMPANY=1"),
    };
}

QString TDataModule_Library::translationFile() {
    const QString beside = QDir(QCoreApplication::applicationDirPath())
                               .filePath(QStringLiteral("traducaodevexpress.ini"));
    // An installed host's folder is no place for settings: there the file comes from the
    // XDG configuration folders (~/.config/erp-host, /etc/xdg/erp-host).
    const QString configured = QStandardPaths::locate(
        QStandardPaths::GenericConfigLocation, QStringLiteral("erp-host/traducaodevexpress.ini"));
    // The condition groups as (exists or empty) ? beside : configured. With no file beside the
    // program and one in the configuration folders, the latter wins; with neither, the path beside
    // the program is returned and DataModuleCreate finds nothing there.
    return QFileInfo::exists(beside) || configured.isEmpty() ? beside : configured;
}

void TDataModule_Library::DataModuleCreate() {
    const QString fileName = translationFile();
    if (!QFileInfo::exists(fileName))
        return;
    // A broken file is reported and loading goes on with the built-in texts.
    core::dispatch([&] {
        // When loadFromFile throws, the two calls after it are skipped, so a broken file neither
        // changes the language index nor activates the localizer.
        lang::Localizer& cxLocalizer = lang::Localizer::instance();
        cxLocalizer.loadFromFile(fileName);
        cxLocalizer.setLanguageIndex(1);
        cxLocalizer.setActive(true);
    });
}

void TDataModule_Library::Database1AfterConnect(db::Database& sender) {
    // The role password becomes part of the statement text (SET ROLE takes no bind
    // variable), so only a plain identifier is accepted; the message never shows it.
    if (!isValidRolePassword(rolePassword_))
        throw core::Error(
            QStringLiteral(
                "The role password setting is missing or holds characters other than letters, "
                "digits and '_' (see %1)")
                .arg(QString::fromLatin1(DeploymentSettings::kRolePasswordVar)));
    empresa_ = defaultCompany(sender.params());
    // Cleared before the statements run: if one of them throws, the connection does not count as
    // prepared and the hook leaves it alone.
    prepared_ = nullptr;
    prepareSession();
    prepared_ = sender.handle();
}

// Serves both the first connection and a reconnection, so it reads empresa_ and not the
// parameters: after SetEmpresa(3), a lost and renewed session gets company 3 again and not the
// default. The role is set before the calls into the VAREK schema.
void TDataModule_Library::prepareSession() {
    db::Query query;
    query.setDatabaseName(QString::fromLatin1(kDatabaseName));
    query.setSqlText(QStringLiteral("SET ROLE VAREK_USER IDENTIFIED BY ") + rolePassword_);
    query.execSql();
    query.setSqlText(QStringLiteral("BEGIN VAREK.SET_NLS_PARAMETERS; END;"));
    query.execSql();
    query.setSqlText(QStringLiteral("BEGIN VAREK.PKG_VAREK.SET_EMPRESA(:empresa); END;"));
    query.paramByName(QStringLiteral("empresa")).setAsFloat(empresa_);
    query.execSql();
}

void TDataModule_Library::SetEmpresa(double codigo_empresa) {
    db::Query query;
    query.setDatabaseName(QString::fromLatin1(kDatabaseName));
    query.setSqlText(QStringLiteral("BEGIN VAREK.PKG_VAREK.SET_EMPRESA(:empresa); END;"));
    query.paramByName(QStringLiteral("empresa")).setAsFloat(codigo_empresa);
    query.execSql();
    // Stored only after the server accepted the company, so a failed call leaves the old one for
    // the next reconnection. If execSql itself opens the connection, Database1AfterConnect writes
    // the default into empresa_ first, and this line then replaces it.
    empresa_ = codigo_empresa;
}

} // namespace session
