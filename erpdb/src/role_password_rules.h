#pragma once
// What a role password must be before a file or a server database keeps its hash.

#include "erpdb/erpdb.h"

#include <QString>

namespace erpdb {

/// Raises core::Error unless a new database gets a role password and a first account's
/// password, and the role password may be written into SET ROLE.
void requireCreationPasswords(const CreateOptions& options);

/// Raises core::Error unless `password` may become the password of `role`: not empty, and
/// one SET ROLE can take.
void requireRolePassword(const QString& role, const QString& password);

} // namespace erpdb
