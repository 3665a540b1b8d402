#pragma once
// Sets or clears an environment variable for the life of the object.

#include <QByteArray>
#include <QtGlobal>

namespace sessiontest {

class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value, bool set = true) : name_(name) {
        wasSet_ = qEnvironmentVariableIsSet(name);
        saved_ = qgetenv(name);
        if (set)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~ScopedEnv() {
        if (wasSet_)
            qputenv(name_, saved_);
        else
            qunsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    QByteArray saved_;
    bool wasSet_ = false;
};

} // namespace sessiontest
