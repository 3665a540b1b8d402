#pragma once
// Records the text of every statement a connection runs, as prepared (bind markers, not their
// values), for the life of the object.

#include <QString>
#include <QStringList>
#include <sqlite3.h>

namespace testsupport {

class StatementRecorder {
public:
    explicit StatementRecorder(sqlite3* db) : db_(db) {
        sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &StatementRecorder::trace, this);
    }
    ~StatementRecorder() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
    StatementRecorder(const StatementRecorder&) = delete;
    StatementRecorder& operator=(const StatementRecorder&) = delete;

    const QStringList& statements() const { return statements_; }

private:
    static int trace(unsigned, void* self, void*, void* text) {
        static_cast<StatementRecorder*>(self)->statements_
            << QString::fromUtf8(static_cast<const char*>(text));
        return 0;
    }

    sqlite3* db_;
    QStringList statements_;
};

} // namespace testsupport
