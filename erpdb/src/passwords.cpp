/*
 * Makes and checks salted password hashes in two formats. For PBKDF2, hash and verify share
 * derive, and the stored text carries scheme, iteration count and salt beside the key, so verify
 * can repeat the derivation from that text alone. For bcrypt, Nettle builds and checks the whole
 * string. Passwords are taken as UTF-8 throughout, and no state is kept between calls.
 */
#include "passwords.h"

#include <QRandomGenerator>
#include <QStringList>
#include <nettle/blowfish.h>
#include <nettle/pbkdf2.h>

namespace erpdb::passwords {

namespace {

// Every connection verifies a login and a role: enough rounds to slow guessing, few enough
// to keep connecting quick.
constexpr int kIterations = 20000;
// 32 bytes is one full SHA-256 output; a longer key would need a second PBKDF2 block and double
// the work.
constexpr int kKeyLength = 32;
const QString kScheme = QStringLiteral("pbkdf2-sha256");

// Nettle keeps the HMAC's padded key states across rounds, which makes the same derivation
// many times cheaper than rekeying each round; every connection pays for it.
QByteArray derive(const QString& password, const QByteArray& salt, int iterations) {
    const QByteArray secret = password.toUtf8();
    QByteArray key(kKeyLength, Qt::Uninitialized);
    pbkdf2_hmac_sha256(static_cast<size_t>(secret.size()),
                       reinterpret_cast<const uint8_t*>(secret.constData()),
                       static_cast<unsigned>(iterations), static_cast<size_t>(salt.size()),
                       reinterpret_cast<const uint8_t*>(salt.constData()), kKeyLength,
                       reinterpret_cast<uint8_t*>(key.data()));
    return key;
}

// Gathers the differences of all bytes before deciding, so the time taken does not tell how many
// leading bytes agree. Only a difference in length returns early.
bool constantTimeEqual(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

QString hash(const QString& password) {
    // 16 bytes, filled as four 32-bit words from the system's generator; the size must stay a
    // multiple of four or the last bytes would be left unset.
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    // The count is written beside the hash, so kIterations can change without making stored hashes
    // useless. Base64 has no dollar sign, which keeps the separator unambiguous.
    return QStringList{kScheme, QString::number(kIterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(derive(password, salt, kIterations).toBase64())}
        .join(QLatin1Char('$'));
}

bool verify(const QString& password, const QString& stored) {
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kScheme)
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    // A zero or negative count must not reach derive, where the cast to unsigned would turn -1
    // into billions of rounds.
    if (!ok || iterations <= 0)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    return constantTimeEqual(derive(password, salt, iterations), expected);
}

QString bcrypt(const QString& password) {
    // The server's own default cost (pgcrypto's gen_salt('bf')).
    constexpr int kLog2Rounds = 10;
    const QByteArray secret = password.toUtf8();
    QByteArray salt(BLOWFISH_BCRYPT_BINSALT_SIZE, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    QByteArray hashed(BLOWFISH_BCRYPT_HASH_SIZE, '\0');
    // A failure gives an empty string, which the caller has to tell from a hash.
    if (!blowfish_bcrypt_hash(reinterpret_cast<uint8_t*>(hashed.data()),
                              static_cast<size_t>(secret.size()),
                              reinterpret_cast<const uint8_t*>(secret.constData()), 2,
                              reinterpret_cast<const uint8_t*>("2a"), kLog2Rounds,
                              reinterpret_cast<const uint8_t*>(salt.constData())))
        return {};
    return QString::fromLatin1(hashed.constData());
}

bool verifyBcrypt(const QString& password, const QString& stored) {
    const QByteArray secret = password.toUtf8();
    const QByteArray hashed = stored.toLatin1();
    // The stored string itself holds the variant, cost and salt, so nothing else is needed to
    // check it.
    return blowfish_bcrypt_verify(static_cast<size_t>(secret.size()),
                                  reinterpret_cast<const uint8_t*>(secret.constData()),
                                  static_cast<size_t>(hashed.size()),
                                  reinterpret_cast<const uint8_t*>(hashed.constData())) == 1;
}

} // namespace erpdb::passwords
