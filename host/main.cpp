// erp-host: opens an ERP database session as the ERP host does, loads the plug-in and opens
// its report window.
#include "appearance.h"
#include "batch.h"
#include "demo_database.h"
#include "host_session.h"
#include "number_format.h"
#include "options.h"
#include "platform/core/errors.h"
#include "platform/ui/unattended.h"
#include "plugin.h"
#include "session_settings.h"

#include <QApplication>
#include <QFileInfo>
#include <cstdio>
#include <cstring>

namespace {

void print(FILE* stream, const QString& text) {
    std::fprintf(stream, "%s\n", qPrintable(text));
}

bool hasDisplay() {
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Nobody can answer a dialog in a batch run, without a display, or on a platform that draws
// into memory only.
bool noPersonCanAnswer(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        for (const char* option : {"--pdf", "--xlsx"}) {
            const std::size_t length = std::strlen(option);
            if (std::strncmp(argv[i], option, length) == 0 &&
                (argv[i][length] == '\0' || argv[i][length] == '='))
                return true;
        }
    }
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    return !hasDisplay() || platform.startsWith("offscreen") || platform.startsWith("minimal");
}

// The files a PDF must never replace: the database with its journal files (named after the
// path given and after the file a link leads to), and the plug-in.
QStringList keptFiles(const QString& database, const QString& plugin) {
    QStringList kept{database, plugin};
    QStringList names{database};
    const QString resolved = QFileInfo(database).canonicalFilePath();
    if (!resolved.isEmpty())
        names << resolved;
    for (const QString& name : names)
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            kept << name + QLatin1String(suffix);
    return kept;
}

int run(const host::Options& options) {
    const session::DeploymentSettings settings =
        host::sessionSettings(options.database, options.user, host::defaultDataFolder());
    const QString pluginPath =
        options.plugin.isEmpty() ? host::Plugin::defaultPath() : options.plugin;
    if (options.batch) {
        const QStringList kept = keptFiles(settings.serverName, pluginPath);
        if (!options.batch->pdf.isEmpty())
            host::checkPdfTarget(options.batch->pdf, kept);
        if (!options.batch->xlsx.isEmpty())
            host::checkTarget(QStringLiteral("--xlsx"), QStringLiteral("workbook"),
                              options.batch->xlsx, kept);
    }
    host::HostSession session({settings, options.language,
                               options.batch && options.batch->company != 0
                                   ? static_cast<int>(options.batch->company)
                                   : options.company});
    host::useOneNumberFormat(*session.handle(), QLocale::system());
    const host::Plugin plugin(pluginPath);
    plugin.dbSync(session.handle());
    if (ui::isUnattended()) {
        // What went to stderr so far was an error of the plug-in's load or of DBSync.
        if (ui::unattendedMessageCount() > 0)
            throw core::Error(QStringLiteral("the plug-in reported an error (above); no report "
                                             "was produced."));
        if (!options.batch)
            throw core::Error(QStringLiteral(
                "nobody can answer the report window on this platform; print the report with "
                "--pdf or export it with --xlsx (erp-host --help), or run erp-host on a display."));
    }
    // The plug-in's windows go before it is unloaded, however the run ends.
    struct LibExit {
        const host::Plugin& plugin;
        ~LibExit() {
            try {
                plugin.libExit();
            } catch (const std::exception& e) {
                print(stderr, QStringLiteral("erp-host: ") + core::messageOf(e));
            }
        }
    } libExit{plugin};
    if (options.batch) {
        const host::BatchOutcome outcome = host::runBatch(plugin, *options.batch);
        for (const QString& refusal : outcome.refusals)
            print(stderr, QStringLiteral("erp-host: ") + refusal);
        if (!outcome.refusals.isEmpty())
            return 1;
        for (const QString& written : {options.batch->pdf, options.batch->xlsx})
            if (!written.isEmpty())
                print(stdout, QStringLiteral("erp-host: wrote ") + written);
        return 0;
    }
    plugin.openReport(!options.modeless);
    if (options.modeless)
        QApplication::exec();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // From here on, where nobody can answer, every message goes to stderr with its answer.
    ui::setUnattended(noPersonCanAnswer(argc, argv));
    const host::ParseResult parsed = host::parseCommandLine(argc, argv);
    if (!parsed.options) {
        print(parsed.exitCode == 0 ? stdout : stderr, parsed.text);
        return parsed.exitCode;
    }
    if (!hasDisplay() && !parsed.options->batch) {
        print(stderr, QStringLiteral("erp-host: no display. Run it under xvfb-run "
                                     "(scripts/run.sh does so), or print the report to a "
                                     "PDF with --pdf (erp-host --help)."));
        return 1;
    }
    // The batch mode shows nothing: the window lives on an off-screen surface.
    if (parsed.options->batch && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Every option is erp-host's: Qt gets the program's name only, so that it reads none of
    // them as its own (it would take --plugin for a platform plug-in).
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("erp-host"));
    const host::Appearance appearance(parsed.options->language);
    try {
        return run(*parsed.options);
    } catch (const std::exception& e) {
        print(stderr, QStringLiteral("erp-host: ") + core::messageOf(e));
        return 1;
    }
}
