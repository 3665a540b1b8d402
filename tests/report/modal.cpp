/*
 * Polls from the event loop, which a dialog's exec() keeps running, until a modal dialog can be
 * handed to the caller's step or the deadline passes.
 */
#include "modal.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

namespace reporttest {

void whenModal(std::function<void(QDialog&)> step) {
    auto* poll = new QTimer(qApp);
    const QDeadlineTimer deadline(5000);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, deadline, step = std::move(step)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        const bool ready = dialog && dialog->isVisible() && dialog->isActiveWindow();
        if (!ready && !deadline.hasExpired())
            return;
        // Stopped before the step, which may run the event loop itself; a further tick would enter
        // the step again.
        poll->stop();
        poll->deleteLater();
        if (!ready) {
            ADD_FAILURE() << "no modal dialog became active";
            return;
        }
        step(*dialog);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the step left the dialog open";
            dialog->reject();
        }
    });
    poll->start(5);
}

} // namespace reporttest
