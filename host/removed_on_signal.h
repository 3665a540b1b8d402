#pragma once
// A file that a signal ending the program (SIGTERM, SIGINT, SIGHUP) removes before the program
// dies, for the half-written PDF that batch mode stages beside its target.

#include <QString>

namespace host {

/// While it lives, the termination signals remove `path` and then end the program as they
/// would have. One at a time: a second one replaces the first.
class RemovedOnSignal {
public:
    explicit RemovedOnSignal(const QString& path);
    ~RemovedOnSignal();
    RemovedOnSignal(const RemovedOnSignal&) = delete;
    RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;
};

} // namespace host
