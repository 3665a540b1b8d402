/*
 * Checks passwords and throws core::Error with the message of the first rule broken; returning
 * normally means they passed.
 */
#include "role_password_rules.h"

#include "platform/core/errors.h"

namespace erpdb {

// The account's password only has to be present; the character rule applies to the role password
// alone.
void requireCreationPasswords(const CreateOptions& options) {
    if (options.rolePassword.isEmpty() || options.userPassword.isEmpty())
        throw core::Error(QStringLiteral("A new database needs the role password and the first "
                                         "account's password."));
    if (!isValidRolePassword(options.rolePassword))
        throw core::Error(QStringLiteral("The role password may hold letters, digits and '_' "
                                         "only."));
}

// Emptiness is tested first, so a missing password gets its own message instead of the one about
// characters.
void requireRolePassword(const QString& role, const QString& password) {
    if (password.isEmpty())
        throw core::Error(QStringLiteral("The role %1 needs a password.").arg(role));
    if (!isValidRolePassword(password))
        throw core::Error(QStringLiteral("The password of the role %1 may hold letters, digits "
                                         "and '_' only.")
                              .arg(role));
}

} // namespace erpdb
