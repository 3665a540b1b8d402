// erp-host: opens an ERP database session as the ERP host does, loads the plug-in and opens
// its report window.
#include "batch.h"
#include "demo_database.h"
#include "host_session.h"
#include "options.h"
#include "platform/core/errors.h"
#include "plugin.h"
#include "session_settings.h"

#include <QApplication>
#include <cstdio>

namespace {

void print(FILE* stream, const QString& text) {
    std::fprintf(stream, "%s\n", qPrintable(text));
}

bool hasDisplay() {
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

int run(const host::Options& options) {
    host::HostSession session(
        {host::sessionSettings(options.database, options.user, host::defaultDataFolder()),
         options.language,
         options.batch && options.batch->company != 0 ? static_cast<int>(options.batch->company)
                                                      : options.company});
    const host::Plugin plugin(options.plugin.isEmpty() ? host::Plugin::defaultPath()
                                                       : options.plugin);
    plugin.dbSync(session.handle());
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
        print(stdout, QStringLiteral("erp-host: wrote ") + options.batch->pdf);
        return 0;
    }
    plugin.openReport(!options.modeless);
    if (options.modeless)
        QApplication::exec();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const host::ParseResult parsed = host::parseOptions(arguments);
    if (!parsed.options) {
        print(parsed.exitCode == 0 ? stdout : stderr, parsed.text);
        return parsed.exitCode;
    }
    if (!hasDisplay()) {
        if (!parsed.options->batch) {
            print(stderr, QStringLiteral("erp-host: no display. Run it under xvfb-run "
                                         "(scripts/run.sh does so), or print the report to a "
                                         "PDF with --pdf (erp-host --help)."));
            return 1;
        }
        // The batch mode shows nothing: the window lives on an off-screen surface.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("erp-host"));
    try {
        return run(*parsed.options);
    } catch (const std::exception& e) {
        print(stderr, QStringLiteral("erp-host: ") + core::messageOf(e));
        return 1;
    }
}
