/*
 * Looks up connection parameters by name and keeps two process-wide hook lists, one for SQLite
 * connections and one for server connections. Adding a hook appends it and returns an id for its
 * removal; the run functions call the hooks in list order, and an exception from one ends the run.
 */
#include "hook.h"

#include "hook_registry.h"

#include <algorithm>

namespace db {

QString ConnectParams::value(const QString& name) const {
    for (const QString& line : lines_) {
        // Splits at the first equals sign, so a value may contain more of them; a line without one
        // is skipped.
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

// Also true for a name with an empty value, which value() cannot tell from a missing one.
bool ConnectParams::contains(const QString& name) const {
    for (const QString& line : lines_) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

namespace {

template <typename Hook> struct Registered {
    int id;
    Hook hook;
};

template <typename Hook> std::vector<Registered<Hook>>& hooks() {
    static std::vector<Registered<Hook>> list;
    return list;
}

int nextId() {
    // Shared by both lists, so an id passed to the wrong remove function matches nothing.
    static int next = 0;
    return ++next;
}

template <typename Hook> void removeHook(int id) {
    auto& list = hooks<Hook>();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [id](const Registered<Hook>& r) { return r.id == id; }),
               list.end());
}

} // namespace

int addConnectionHook(ConnectionHook hook) {
    const int id = nextId();
    hooks<ConnectionHook>().push_back({id, std::move(hook)});
    return id;
}

void removeConnectionHook(int id) {
    removeHook<ConnectionHook>(id);
}

int addServerConnectionHook(ServerConnectionHook hook) {
    const int id = nextId();
    hooks<ServerConnectionHook>().push_back({id, std::move(hook)});
    return id;
}

void removeServerConnectionHook(int id) {
    removeHook<ServerConnectionHook>(id);
}

namespace detail {

void runConnectionHooks(sqlite3* db, const ConnectParams& params) {
    // A copy: a hook may add or remove hooks.
    const auto list = hooks<ConnectionHook>();
    for (const auto& r : list)
        r.hook(db, params);
}

void runServerConnectionHooks(Connection& connection, const ConnectParams& params) {
    const auto list = hooks<ServerConnectionHook>();
    for (const auto& r : list)
        r.hook(connection, params);
}

} // namespace detail

} // namespace db
