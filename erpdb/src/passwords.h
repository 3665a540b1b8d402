#pragma once
// Salted password hashes: PBKDF2-HMAC-SHA256 for the accounts and roles of a file, bcrypt for
// the role of a server database.

#include <QString>

namespace erpdb::passwords {

/// "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>" with a fresh random salt.
QString hash(const QString& password);

/// Whether `password` matches a stored hash; false for an empty or malformed hash.
bool verify(const QString& password, const QString& stored);

/// A bcrypt hash ("$2a$10$..."), as the server's pgcrypto checks it, with a fresh random salt:
/// made here, so that the server (and its log) never sees the password.
QString bcrypt(const QString& password);

/// Whether `password` matches a bcrypt hash; false for a malformed one.
bool verifyBcrypt(const QString& password, const QString& stored);

} // namespace erpdb::passwords
