// Draws the report window as a user meets it over the demo database, January 2026 typed in,
// into PNG files for the README: the window, the window while "Visualiza" reads the notes, and
// the export dialog "Exportar" opens. Off-screen: it needs no display.
#include "demo_database.h"
#include "host_session.h"
#include "platform/core/errors.h"
#include "platform/db/connection.h"
#include "plugin.h"
#include "session_settings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <cstdio>
#include <functional>
#include <sqlite3.h>

namespace {

// openReport hands back no widget, so the window is looked up by object name among the visible
// top-level ones.
QWidget* reportWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("F_RConferenciaAnaliticaEntradas") &&
            widget->isVisible())
            return widget;
    throw core::Error(QStringLiteral("The plug-in opened no report window"));
}

// Looks through all descendants for the name and the type W. It throws instead of returning null,
// so callers can use the reference at once.
template <class W = QWidget> W& part(QWidget* window, const char* name) {
    auto* found = window->findChild<W*>(QString::fromLatin1(name));
    if (!found)
        throw core::Error(QStringLiteral("The report window has no %1").arg(name));
    return *found;
}

void save(QWidget& widget, const QString& png) {
    if (!widget.grab().save(png, "PNG"))
        throw core::Error(QStringLiteral("Cannot write %1").arg(png));
}

// Keeps the report's main statement waiting at its start, on the worker thread, until the
// person's cancel, so that the window can be drawn while it says what it does.
class HeldStatement {
public:
    // The connection has one trace callback, and this object's address is its context. The object
    // therefore must stay in place while registered, which is why copying is deleted.
    explicit HeldStatement(sqlite3* file) : file_(file) {
        sqlite3_trace_v2(file_, SQLITE_TRACE_STMT, &HeldStatement::trace, this);
    }
    ~HeldStatement() {
        // Released first, so that a worker still waiting in the callback goes on; unregistering
        // needs the connection, which the held statement may be keeping locked.
        released_ = true;
        sqlite3_trace_v2(file_, 0, nullptr, nullptr);
    }
    HeldStatement(const HeldStatement&) = delete;
    HeldStatement& operator=(const HeldStatement&) = delete;

    bool reached() const { return reached_; }
    void release() { released_ = true; }

private:
    // SQLite calls this on the thread that runs the statement, as it starts, so sleeping here
    // holds the statement itself.
    static int trace(unsigned, void* self, void* statement, void*) {
        auto* held = static_cast<HeldStatement*>(self);
        const QByteArray sql(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
        // Statements of the GUI thread pass straight through: holding them would stop the very
        // event loop that takes the picture and releases the worker.
        if (QThread::currentThread() == qApp->thread() || !sql.toUpper().contains("TRIBUTACAO"))
            return 0;
        held->reached_ = true;
        // A bound on the wait: if release never comes, the worker carries on after 20 seconds.
        // Once released, later matching statements do not wait at all.
        const QDeadlineTimer deadline(20000);
        while (!held->released_ && !deadline.hasExpired())
            QThread::msleep(5);
        return 0;
    }

    sqlite3* file_;
    // Atomic because two threads share them: the worker sets reached_ and the GUI thread polls it;
    // released_ goes the other way.
    std::atomic<bool> reached_{false};
    std::atomic<bool> released_{false};
};

// Runs `step` from the event loop that `start` enters, once `ready` holds; fails after 20 s.
void whileRunning(const std::function<void()>& start, const std::function<bool()>& ready,
                  const std::function<void()>& step) {
    QTimer poll;
    poll.setInterval(20);
    bool done = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done || !ready())
            return;
        // Set before step runs, since step clicks and closes things and may let events through;
        // another timeout then returns early.
        done = true;
        poll.stop();
        step();
    });
    poll.start();
    start();
    // The timer fires only while start is running an event loop. If start came back and the
    // condition was never seen to hold, no picture was taken.
    if (!done)
        throw core::Error(QStringLiteral("The picture's moment never came"));
}

void shootWorking(QWidget* window, sqlite3* file, const QString& png) {
    HeldStatement held(file);
    QWidget& line = part(window, "Panel_Trabalhando");
    // The click starts the report. The picture waits for both signs: the worker held in its
    // statement and the panel showing.
    whileRunning([&] { part<QAbstractButton>(window, "B_Visualiza").click(); },
                 [&] { return held.reached() && line.isVisible(); },
                 [&] {
                     save(*window, png);
                     part<QAbstractButton>(window, "B_Cancelar").click();
                     // After the cancel click, so that the worker wakes with the cancel already
                     // requested instead of running on through the report.
                     held.release();
                 });
}

void shootExport(QWidget* window, const QString& png) {
    whileRunning([&] { part<QAbstractButton>(window, "B_Exportar").click(); },
                 [] { return QApplication::activeModalWidget() != nullptr; },
                 [&] {
                     QWidget* dialog = QApplication::activeModalWidget();
                     save(*dialog, png);
                     // Closing the dialog ends its modal loop, which lets the click on B_Exportar
                     // return.
                     dialog->close();
                 });
}

void shoot(const QString& png, const QString& working, const QString& exported) {
    // erp-host's demo database, in the same user data folder, as erp-host opens it.
    const session::DeploymentSettings settings =
        host::sessionSettings({}, {}, host::defaultDataFolder());
    // Declared before the plug-in, so it is destroyed after it: the library is unloaded while the
    // session it was given still exists.
    host::HostSession session({settings, 1, 1});
    const host::Plugin plugin(host::Plugin::defaultPath());
    plugin.dbSync(session.handle());
    // Opened non-modally, so the call returns and the dates can be typed in below.
    plugin.openReport(false);
    QWidget* window = reportWindow();
    for (const auto& [name, date] :
         {std::pair{"cxDateEdit1", "01/01/2026"}, std::pair{"cxDateEdit2", "31/01/2026"}})
        if (auto* edit = window->findChild<QLineEdit*>(QString::fromLatin1(name)))
            edit->setText(QString::fromLatin1(date));
    save(*window, png);
    if (!working.isEmpty())
        shootWorking(window, session.handle()->sqlite(), working);
    if (!exported.isEmpty())
        shootExport(window, exported);
    plugin.libExit();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "Usage: report_window_shot WINDOW.png [WORKING.png EXPORT.png]\n");
        return 2;
    }
    // Has to precede the QApplication, whose constructor picks the platform plug-in.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Qt builds its per-application data paths from this name, and shoot wants erp-host's folder.
    QApplication::setApplicationName(QStringLiteral("erp-host"));
    try {
        // A missing argument gives an empty text, which makes shoot skip that picture.
        const auto arg = [&](int i) {
            return i < argc ? QString::fromLocal8Bit(argv[i]) : QString();
        };
        shoot(arg(1), arg(2), arg(3));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "report_window_shot: %s\n", qPrintable(core::messageOf(e)));
        return 1;
    }
}
