/*
 * Runs the plug-in's life from load to unload. The constructor performs the startup steps and
 * creates the long-lived objects, dbSync attaches the host's connection and sets the language,
 * openReport creates a window per call, and libExit releases the shared objects. `state_` records
 * the stage, and requireUsable checks it at each of those entry points. application_ owns the
 * objects while the session globals point to them. The QApplication may end first, in which case
 * applicationClosing does the cleanup.
 */
#include "library.h"

#include "forms/print_form.h"
#include "forms/relatorio_exportar.h"
#include "platform/core/dispatch.h"
#include "platform/core/errors.h"
#include "platform/core/format_settings.h"
#include "platform/db/database.h"
#include "platform/db/hook.h"
#include "platform/lang/dispatcher.h"
#include "platform/ui/ui.h"
#include "services/startup.h"
#include "session/data_module.h"
#include "session/deployment_settings.h"
#include "session/globals.h"
#include "session/routines.h"
#include "window_factory.h"

#include "json/startup.h"
#include <QApplication>
#include <cmath>
#include <cstdio>

namespace frame {

namespace {

// Qt's post routines are plain functions without an argument, so the instance is reached through
// this pointer. It is set only after a complete load.
Library* loaded = nullptr;

void onApplicationClosing() {
    if (loaded)
        loaded->applicationClosing();
}

// Frees a global's object after setting the global to nothing.
template <class T> void freeGlobal(QPointer<T>& global) {
    // Clearing the global first means code run by the destructor finds null instead of a
    // half-destroyed object. The application's own QPointer turns null by itself, so the object is
    // not deleted again later.
    T* object = global.data();
    global = nullptr;
    delete object;
}

// The clocks may differ by up to 0.125 day (3 hours) inclusive. Compared in whole
// milliseconds, so that rounding of the day fractions cannot move the exact boundary.
bool clocksAgree(core::DateTime server, core::DateTime local) {
    constexpr double msPerDay = 86400000.0;
    constexpr long long tolerance = 3LL * 3600 * 1000;
    // A lead of either clock counts alike. Exactly 3 hours gives 10,800,000 ms and passes; one
    // millisecond more fails.
    const long long difference = std::llround((server.days() - local.days()) * msPerDay);
    return std::llabs(difference) <= tolerance;
}

// The print form opens the export dialog through this registration; its messages follow the
// data module's language.
void registerExportDialog() {
    // The data module is looked up when the dialog opens, not now: this step runs before mainBlock
    // creates it, and it may be gone after libExit.
    forms::TF_Print_Form5::SetExportDialog(
        [](db::Query& Q_Registro, reports::Report& ppRelatorio, int NumeroTotalColunas) {
            forms::TF_RelatorioExportar::Execute(
                Q_Registro, ppRelatorio, NumeroTotalColunas,
                session::DataModule_Library ? session::DataModule_Library->siLangDispatcher_Main
                                            : nullptr);
        });
}

} // namespace

Library::Library() {
    // The objects created below include widgets, which Qt cannot construct without a QApplication.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        failure_ = QStringLiteral("R50217_QX40661 was loaded without a QApplication: the host "
                                  "must create its QApplication before loading the library.");
        std::fprintf(stderr, "%s\n", qPrintable(failure_));
        return;
    }
    try {
        // The web-service contracts register first, then the JSON field maps.
        startup_.addAll(services::startupSteps());
        startup_.addAll(jsonmap::startupSteps());
        startup_.add({QStringLiteral("U_RelatorioExportar"), registerExportDialog, [] {
                          forms::TF_Print_Form5::SetExportDialog({});
                      }});
        startup_.initialize();
        mainBlock();
        state_ = State::Loaded;
        loaded = this;
        // Qt calls this while its application object is being destroyed, the last chance to delete
        // widgets that must not outlive it.
        qAddPostRoutine(onApplicationClosing);
    } catch (const std::exception& e) {
        // Undoes a partial load: the objects go first, then the startup steps. The exception is
        // not passed on; its text is kept in `failure_` for requireUsable to report.
        application_.destroyComponents();
        try {
            startup_.finalize();
        } catch (...) {
            // The load's own error is the one to report.
        }
        failure_ = QStringLiteral("R50217_QX40661 failed to load: ") + core::messageOf(e);
        std::fprintf(stderr, "%s\n", qPrintable(failure_));
    }
}

Library::~Library() {
    if (loaded == this) {
        // The routine's code is unloaded with the library, so Qt must not keep a pointer to it.
        qRemovePostRoutine(onApplicationClosing);
        loaded = nullptr;
    }
    releaseExceptionHandler();
    application_.destroyComponents();
    try {
        startup_.finalize();
    } catch (const std::exception& e) {
        // An exception must not leave a destructor, as that would end the process, so the error is
        // only printed.
        std::fprintf(stderr, "R50217_QX40661: unload: %s\n", qPrintable(core::messageOf(e)));
    }
}

void Library::mainBlock() {
    // destroyComponents works backwards through this order, so the data module, created last, is
    // destroyed before the forms above it.
    session::F_PesquisaGlobal = application_.own(createPesquisaGlobal());
    session::F_PesquisaGlobal2 = application_.own(createPesquisaGlobal2());
    session::F_PesquisaGlobal5 = application_.own(createPesquisaGlobal5());
    session::F_PesquisaGlobal5Report = application_.own(createPesquisaGlobal5Report());
    session::F_Erro = application_.own(createErro());
    session::DataModule_Library =
        application_.own(new session::TDataModule_Library(session::DeploymentSettings::load()));
    core::formatSettings().shortDateFormat = QStringLiteral("dd/mm/yyyy");
}

void Library::requireUsable(const char* entryPoint) const {
    switch (state_) {
    case State::Failed:
        throw core::Error(QStringLiteral("%1: %2").arg(QLatin1String(entryPoint), failure_));
    case State::Released:
        throw core::Error(QStringLiteral("%1 was called after LibExit: the library only allows "
                                         "unloading now.")
                              .arg(QLatin1String(entryPoint)));
    // Both stages pass, so DBSync can be called again after a successful one.
    case State::Loaded:
    case State::Synchronised:
        return;
    }
}

void Library::releaseExceptionHandler() {
    // The handler's code lives in this library: it must not outlive it.
    if (handlerInstalled_) {
        core::setExceptionHandler({});
        handlerInstalled_ = false;
    }
}

void Library::dbSync(db::Connection* handle) {
    requireUsable("DBSync");
    // Installed before the database work. F_Erro is tested at each error because the handler can
    // be called when that form does not exist; the message is then shown directly.
    core::setExceptionHandler([](const std::exception& error) {
        if (session::F_Erro)
            translateError(session::F_Erro, error);
        else
            ui::error(core::messageOf(error));
    });
    handlerInstalled_ = true;

    db::Database* database = session::DataModule_Library->Database1;
    database->closeDatasets();
    database->close();
    // The connection is attached twice: first to read the session parameters through it, then,
    // after detaching, again once those parameters are set on the database.
    database->setHandle(handle);
    const QString params = session::LeParametrosSessao();
    database->setHandle(nullptr);
    database->setParamsText(params);
    database->setHandle(handle);

    bool ok = false;
    int language =
        db::ConnectParams(database->params()).value(QStringLiteral("LANGUAGE")).toInt(&ok);
    // toInt reports failure for a missing value or for text such as "abc" and returns 0, which is
    // replaced by 1; "2" is taken as 2.
    if (!ok)
        language = 1;
    session::DataModule_Library->siLangDispatcher_Main->setActiveLanguage(language);
    qtTranslations_.setLanguage(language);
    // Set last, so an exception on the way leaves the earlier state in place.
    state_ = State::Synchronised;
}

void Library::openReport(bool modal) {
    requireUsable("Ex_F_RConferenciaAnaliticaEntradas");
    // Owned from the start: if reading the server clock throws, the window still has an owner that
    // will destroy it.
    QDialog* window = application_.own(createRConferenciaAnaliticaEntradas());
    session::F_RConferenciaAnaliticaEntradas = window;
    const core::DateTime server = session::DataHoraServidor();
    const core::DateTime local = core::DateTime::now();
    if (!modal) {
        // The clocks are not compared on this path, and the window remains with application_ after
        // the return.
        window->show();
        return;
    }
    if (clocksAgree(server, local))
        window->exec();
    else
        ui::warning(QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
    // application_ holds only a QPointer to it, which becomes null, so later cleanup skips this
    // window.
    delete window;
}

void Library::libExit() {
    requireUsable("LibExit");
    freeGlobal(session::F_PesquisaGlobal);
    freeGlobal(session::F_PesquisaGlobal2);
    freeGlobal(session::F_PesquisaGlobal5);
    // The error handler uses F_Erro, so it is withdrawn before that form is freed.
    releaseExceptionHandler();
    freeGlobal(session::F_Erro);
    freeGlobal(session::DataModule_Library);
    qtTranslations_.clear();
    // From here requireUsable rejects each entry point, a second LibExit included. Non-modal
    // report windows still wait for application_ to destroy them.
    state_ = State::Released;
}

void Library::applicationClosing() {
    releaseExceptionHandler();
    qtTranslations_.clear();
    // Empties the list, so the same call in the destructor finds nothing left to delete.
    application_.destroyComponents();
    failure_ = QStringLiteral("the host's QApplication is gone.");
    // Later entry point calls then throw with the text above instead of touching destroyed
    // objects.
    state_ = State::Failed;
}

} // namespace frame
