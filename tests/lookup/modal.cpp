/*
 * Lets a test act while a dialog's exec() blocks it. whenModal starts a polling timer before the
 * dialog opens, the dialog's own event loop fires it, and the step then sends keys through
 * pressKey and typeText to whichever widget has the focus.
 */
#include "modal.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace lookup::test {

namespace {

// Parent of the timers of the steps still waiting.
QObject& pendingSteps() {
    // Created on first use, so the QApplication must exist by then; as its child, the holder dies
    // with it.
    static QObject* holder = new QObject(qApp);
    return *holder;
}

} // namespace

int cancelPendingSteps() {
    const QList<QTimer*> waiting = pendingSteps().findChildren<QTimer*>(Qt::FindDirectChildrenOnly);
    qDeleteAll(waiting);
    return static_cast<int>(waiting.size());
}

void whenModal(std::function<void(QDialog&)> step) {
    auto* poll = new QTimer(&pendingSteps());
    // The five seconds run from this call, not from the opening of the dialog.
    const QDeadlineTimer deadline(5000);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, deadline, step = std::move(step)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible() && dialog->isActiveWindow()) {
            // Stopped first, because the step may run events and must not start twice. Taken off
            // the holder, the timer is out of reach of cancelPendingSteps, and deleteLater keeps
            // it alive while its own handler is still running.
            poll->stop();
            poll->setParent(nullptr);
            poll->deleteLater();
            step(*dialog);
            if (::testing::Test::HasFatalFailure() && dialog->isVisible())
                dialog->reject();
            return;
        }
        if (deadline.hasExpired()) {
            poll->stop();
            poll->setParent(nullptr);
            poll->deleteLater();
            ADD_FAILURE() << "no modal dialog became active";
        }
    });
    poll->start(5);
}

void pressKey(int key, int modifiers) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr) << "nothing has the focus";
    QTest::keyClick(target, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
}

void typeText(const char* text) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr) << "nothing has the focus";
    QTest::keyClicks(target, QString::fromUtf8(text));
}

} // namespace lookup::test
