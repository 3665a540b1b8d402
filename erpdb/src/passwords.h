#pragma once
// Salted password hashes (PBKDF2-HMAC-SHA256) for the accounts and roles of the database.

#include <QString>

namespace erpdb::passwords {

/// "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>" with a fresh random salt.
QString hash(const QString& password);

/// Whether `password` matches a stored hash; false for an empty or malformed hash.
bool verify(const QString& password, const QString& stored);

} // namespace erpdb::passwords
