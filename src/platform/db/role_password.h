#pragma once
// The passwords SET ROLE ... IDENTIFIED BY takes. Oracle's SET ROLE binds nothing, so the
// password is written into the statement's text: only a plain identifier may be.

#include <QString>

namespace db {

/// Whether `password` may stand in SET ROLE ... IDENTIFIED BY: one or more letters, digits or
/// underscores (a password identifier that needs no quoting). Its letter case counts.
bool isValidRolePassword(const QString& password);

} // namespace db
