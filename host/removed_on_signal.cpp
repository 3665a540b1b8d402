#include "removed_on_signal.h"

#include <QFile>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace host {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
struct sigaction previous[std::size(kSignals)];
// The handler may call async-signal-safe functions only: the path is kept as bytes.
char removedPath[4096];

extern "C" void removeAndDie(int signal) {
    if (removedPath[0] != '\0')
        ::unlink(removedPath);
    // The handler was reset on entry (SA_RESETHAND): the signal, blocked until the handler
    // returns, then ends the program as it would have.
    ::raise(signal);
}

} // namespace

RemovedOnSignal::RemovedOnSignal(const QString& path) {
    const QByteArray bytes = QFile::encodeName(path);
    if (static_cast<std::size_t>(bytes.size()) >= sizeof removedPath)
        return;
    std::memcpy(removedPath, bytes.constData(), static_cast<std::size_t>(bytes.size()) + 1);
    struct sigaction action {};
    action.sa_handler = removeAndDie;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &action, &previous[i]);
}

RemovedOnSignal::~RemovedOnSignal() {
    if (removedPath[0] == '\0')
        return;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &previous[i], nullptr);
    removedPath[0] = '\0';
}

} // namespace host
