// The print form's wait on a report's statements: a worker thread runs them while the window
// stays alive, says what it does, and lets the person stop them.

#include "platform/db/statement_cancel.h"
#include "platform/ui/ui.h"
#include "print_form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QThread>
#include <QTimer>
#include <exception>
#include <functional>
#include <mutex>

namespace forms {

namespace {

// The cancel request, sent only while the work runs: a request after the statement ended could
// stop the next one the window runs. A request that lands between two statements of the work
// stops neither, so it is sent again until the work ends.
class Cancel {
public:
    explicit Cancel(db::Connection& connection) : statement_(connection) {}

    void request() {
        const std::lock_guard lock(mutex_);
        requested_ = true;
        if (running_)
            statement_.cancel();
    }
    void finished() {
        const std::lock_guard lock(mutex_);
        running_ = false;
    }
    bool requested() const {
        const std::lock_guard lock(mutex_);
        return requested_;
    }

private:
    db::StatementCancel statement_;
    mutable std::mutex mutex_;
    bool running_ = true;
    bool requested_ = false;
};

// While the work runs the application takes no input, so nothing can use the connection from
// the GUI thread: Esc anywhere and a click on "Cancelar" cancel, everything else is dropped.
class InputGate : public QObject {
public:
    InputGate(QWidget* window, QAbstractButton* cancelButton, std::function<void()> cancel)
        : window_(window), cancelButton_(cancelButton), cancel_(std::move(cancel)) {
        connect(cancelButton, &QAbstractButton::clicked, this, cancel_);
        qApp->installEventFilter(this);
    }
    ~InputGate() override { qApp->removeEventFilter(this); }
    InputGate(const InputGate&) = delete;
    InputGate& operator=(const InputGate&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Input reaches a window's surface first and its widgets next: judged at the widget.
        if (!watched->isWidgetType())
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                cancel_();
            return true;
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return watched != cancelButton_;
        case QEvent::Close:
            if (watched == window_) {
                event->ignore();
                return true;
            }
            return false;
        default:
            return false;
        }
    }

private:
    QWidget* window_;
    QAbstractButton* cancelButton_;
    std::function<void()> cancel_;
};

// The window's look while it waits, undone on every path.
class WorkingLook {
public:
    WorkingLook(TF_Print_Form5& window, const QString& what) : window_(window) {
        window_.L_Trabalhando->setText(what);
        window_.Panel_Trabalhando->setVisible(true);
        window_.setCursor(Qt::WaitCursor);
        ui::progress(what);
    }
    ~WorkingLook() {
        ui::progress({});
        window_.unsetCursor();
        window_.Panel_Trabalhando->setVisible(false);
    }
    WorkingLook(const WorkingLook&) = delete;
    WorkingLook& operator=(const WorkingLook&) = delete;

private:
    TF_Print_Form5& window_;
};

} // namespace

bool TF_Print_Form5::RunWorking(const QString& what, db::Connection& connection,
                                const std::function<void()>& work) {
    Cancel cancel(connection);
    const WorkingLook look(*this, what);
    QTimer again;
    again.setInterval(200);
    connect(&again, &QTimer::timeout, this, [&cancel] { cancel.request(); });
    const InputGate gate(this, B_Cancelar, [&] {
        cancel.request();
        again.start();
    });

    std::exception_ptr failure;
    QEventLoop loop;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        cancel.finished();
    }));
    connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    worker->wait();

    if (cancel.requested())
        return false;
    if (failure)
        std::rethrow_exception(failure);
    return true;
}

} // namespace forms
