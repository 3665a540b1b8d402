/*
 * Answers modal dialogs from timers, which still fire in the nested event loop of exec() while the
 * test's own code is blocked. whenModal queues a step as a polling timer under one shared parent,
 * and the order of that parent's children decides which step gets the next dialog. Steps left at
 * the end of a test are deleted and reported by a GoogleTest listener. modalsDuring does not use
 * the queue: its own timer closes windows while an action runs.
 */
#include "modal.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace testsupport {

namespace {

// Parent of the timers of the steps still waiting.
QObject& pendingSteps() {
    // Made on first use as a child of the application, so the QApplication must exist by then, and
    // its destruction deletes the holder.
    static QObject* holder = new QObject(qApp);
    return *holder;
}

// Detaching the timer at once lets the next step move to the front. Deletion has to wait because
// the caller is still running inside the timer's own slot, whose captures die with it.
void retire(QTimer* poll) {
    poll->stop();
    poll->setParent(nullptr);
    poll->deleteLater();
}

} // namespace

namespace {

class PendingStepsCheck : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        if (const int waiting = cancelPendingSteps())
            ADD_FAILURE() << waiting << " dialog step(s) never ran: their dialog never opened";
    }
};

} // namespace

void installPendingStepsCheck() {
    // Before the result printer, so that the failure is part of the test's printed result.
    ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
    ::testing::TestEventListener* printer = listeners.Release(listeners.default_result_printer());
    listeners.Append(new PendingStepsCheck);
    if (printer)
        listeners.Append(printer);
}

int cancelPendingSteps() {
    // The list is a copy, so it stays intact while the deleted timers leave their parent.
    const QList<QTimer*> waiting = pendingSteps().findChildren<QTimer*>(Qt::FindDirectChildrenOnly);
    qDeleteAll(waiting);
    return static_cast<int>(waiting.size());
}

void whenModal(std::function<void(QDialog&)> step) {
    auto* poll = new QTimer(&pendingSteps());
    // The time counts from the queuing, not from the step's turn.
    const QDeadlineTimer deadline(5000);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, deadline, step = std::move(step)] {
        // Only the oldest waiting step answers a dialog.
        if (pendingSteps().findChildren<QTimer*>(Qt::FindDirectChildrenOnly).value(0) != poll)
            return;
        // The step may destroy the dialog; the pointer is then null and the check after the step
        // is skipped.
        QPointer<QDialog> dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible() && dialog->isActiveWindow()) {
            // Retired before the step runs, so that a further dialog opened by the step finds the
            // next one at the front.
            retire(poll);
            step(*dialog);
            if (dialog && dialog->isVisible()) {
                ADD_FAILURE() << "the step left the dialog open";
                dialog->reject();
            }
            return;
        }
        if (deadline.hasExpired()) {
            retire(poll);
            ADD_FAILURE() << "no modal dialog became active";
        }
    });
    poll->start(5);
}

QStringList modalsDuring(const std::function<void()>& action,
                         const std::function<void(QWidget*)>& onModal) {
    QStringList seen;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QPointer<QWidget> modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        seen << modal->objectName();
        if (onModal)
            onModal(modal);
        if (modal && modal->isVisible())
            modal->close();
    });
    // The timer fires only while the action processes events, as a dialog's exec() does.
    watch.start();
    action();
    watch.stop();
    return seen;
}

void pressKey(int key, int modifiers) {
    // A failed ASSERT leaves only this function; the calling test goes on with a failure recorded.
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr) << "nothing has the focus";
    QTest::keyClick(target, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
}

void typeText(const char* text) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr) << "nothing has the focus";
    QTest::keyClicks(target, QString::fromUtf8(text));
}

} // namespace testsupport
