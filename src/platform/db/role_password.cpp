/*
 * Tests a password against one static pattern; an empty one does not match.
 */
#include "role_password.h"

#include <QRegularExpression>

namespace db {

bool isValidRolePassword(const QString& password) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    return plain.match(password).hasMatch();
}

} // namespace db
