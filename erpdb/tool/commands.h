#pragma once
// The subcommands of the erpdb tool. Each takes its own arguments (without the program and
// command names) and returns the process exit code.

#include <QStringList>

namespace erpdb::tool {

int createCommand(const QStringList& args);
int seedCommand(const QStringList& args);
int importCommand(const QStringList& args);
int sqlCommand(const QStringList& args);
int userCommand(const QStringList& args);
int rolePasswordCommand(const QStringList& args);

} // namespace erpdb::tool
