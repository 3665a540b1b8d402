#pragma once
// The library's data module: the one database component every query runs through, the
// language dispatcher of the translated windows, and the grid/editor translation file.

#include "deployment_settings.h"

#include <QObject>
#include <QStringList>

namespace db {
class Connection;
class Database;
} // namespace db
namespace lang {
class Dispatcher;
}

namespace session {

class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    /// The alias every query names.
    static constexpr char kDatabaseName[] = "Data_Base";

    /// Creates the components with their design-time settings (the secrets taken from
    /// `settings`), then runs DataModuleCreate.
    explicit TDataModule_Library(const DeploymentSettings& settings, QObject* parent = nullptr);
    /// Closes Database1; an adopted connection is only let go.
    ~TDataModule_Library() override;

    /// The database component "Data_Base" of the session "Default". Until DBSync it connects
    /// by itself from its parameters and runs Database1AfterConnect.
    db::Database* const Database1;
    /// Three languages: 1 Portuguese, 2 Spanish, 3 English; 1 active.
    lang::Dispatcher* const siLangDispatcher_Main;

    /// Makes `codigo_empresa` the session's current company (VAREK.PKG_VAREK.SET_EMPRESA).
    void SetEmpresa(double codigo_empresa);

    /// The design-time parameter lines of Database1.
    static QStringList designTimeParams(const DeploymentSettings& settings);
    /// The translation file of the grid and editor controls: "traducaodevexpress.ini" in the
    /// host executable's folder, else "erp-host/traducaodevexpress.ini" in the XDG
    /// configuration folders; the first path when neither exists.
    static QString translationFile();

private:
    void DataModuleCreate();
    void Database1AfterConnect(db::Database& sender);
    /// Role, NLS settings and current company on the connection of Database1.
    void prepareSession();

    QString rolePassword_;
    /// The connection this module prepared itself (not one adopted by DBSync), and its
    /// current company: a server session established again after a loss is prepared anew.
    db::Connection* prepared_ = nullptr;
    double empresa_ = 1;
    int reconnectHook_ = -1;
};

} // namespace session
