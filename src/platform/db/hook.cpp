#include "hook.h"

#include "hook_registry.h"

#include <algorithm>

namespace db {

QString ConnectParams::value(const QString& name) const {
    for (const QString& line : lines_) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

bool ConnectParams::contains(const QString& name) const {
    for (const QString& line : lines_) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

namespace {

struct Registered {
    int id;
    ConnectionHook hook;
};

std::vector<Registered>& hooks() {
    static std::vector<Registered> list;
    return list;
}

} // namespace

int addConnectionHook(ConnectionHook hook) {
    static int next = 0;
    hooks().push_back({++next, std::move(hook)});
    return next;
}

void removeConnectionHook(int id) {
    auto& list = hooks();
    list.erase(
        std::remove_if(list.begin(), list.end(), [id](const Registered& r) { return r.id == id; }),
        list.end());
}

namespace detail {

void runConnectionHooks(sqlite3* db, const ConnectParams& params) {
    // A copy: a hook may add or remove hooks.
    const std::vector<Registered> list = hooks();
    for (const Registered& r : list)
        r.hook(db, params);
}

} // namespace detail

} // namespace db
