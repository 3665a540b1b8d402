// Draws the report window as a user meets it over the demo database, January 2026 typed in,
// into a PNG file for the README. Off-screen: it needs no display.
#include "demo_database.h"
#include "host_session.h"
#include "platform/core/errors.h"
#include "plugin.h"

#include <QApplication>
#include <QLineEdit>
#include <QWidget>
#include <cstdio>

namespace {

QWidget* reportWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("F_RConferenciaAnaliticaEntradas") &&
            widget->isVisible())
            return widget;
    throw core::Error(QStringLiteral("The plug-in opened no report window"));
}

void shoot(const QString& png) {
    // erp-host's demo database, in the same user data folder.
    const host::DemoDatabase demo = host::ensureDemoDatabase(host::defaultDataFolder());
    frame::DeploymentSettings settings = frame::DeploymentSettings::read(demo.settingsFile);
    settings.serverName = demo.path;
    host::HostSession session({settings, 1, 1});
    const host::Plugin plugin(host::Plugin::defaultPath());
    plugin.dbSync(session.handle());
    plugin.openReport(false);
    QWidget* window = reportWindow();
    for (const auto& [name, date] :
         {std::pair{"cxDateEdit1", "01/01/2026"}, std::pair{"cxDateEdit2", "31/01/2026"}})
        if (auto* edit = window->findChild<QLineEdit*>(QString::fromLatin1(name)))
            edit->setText(QString::fromLatin1(date));
    const bool saved = window->grab().save(png, "PNG");
    plugin.libExit();
    if (!saved)
        throw core::Error(QStringLiteral("Cannot write %1").arg(png));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: report_window_shot OUT.png\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("erp-host"));
    try {
        shoot(QString::fromLocal8Bit(argv[1]));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "report_window_shot: %s\n", qPrintable(core::messageOf(e)));
        return 1;
    }
}
