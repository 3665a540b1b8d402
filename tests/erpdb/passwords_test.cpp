// Stored password hashes: the derivation is PBKDF2-HMAC-SHA256, so hashes written by any
// earlier build (and by other tools) keep verifying.
#include "passwords.h"

#include <gtest/gtest.h>

namespace erpdb::test {
namespace {

struct KnownHash {
    const char* password;
    const char* stored;
};

// Published PBKDF2-HMAC-SHA256 vectors (first 32 bytes) and one at the rounds hash() uses.
const KnownHash knownHashes[] = {
    {"passwd", "pbkdf2-sha256$1$c2FsdA==$VawEblbjCJ/sFpHCJUS2BflBhSFt3gRl5oudV8INrLw="},
    {"Password", "pbkdf2-sha256$80000$TmFDbA==$TdzY9guYviGDDO5e8icB+WQaRBjQTAQUrv8Ih2s0q1Y="},
    {"senha-\xc3\xa7",
     "pbkdf2-sha256$20000$MDEyMzQ1Njc4OWFiY2RlZg==$EdFLRWP7kTJfoFTvTHfWR/znf3y+CTDIjuxxjD9vk+E="},
};

class KnownPasswordHashes : public testing::TestWithParam<KnownHash> {};

TEST_P(KnownPasswordHashes, VerifyTheRightPasswordOnly) {
    const QString password = QString::fromUtf8(GetParam().password);
    const QString stored = QString::fromLatin1(GetParam().stored);
    EXPECT_TRUE(passwords::verify(password, stored));
    EXPECT_FALSE(passwords::verify(password + QLatin1Char('x'), stored));
    EXPECT_FALSE(passwords::verify(password.toUpper(), stored));
}

INSTANTIATE_TEST_SUITE_P(Vectors, KnownPasswordHashes, testing::ValuesIn(knownHashes));

TEST(PasswordHashes, AFreshHashVerifiesWithItsOwnSalt) {
    const QString first = passwords::hash(QStringLiteral("s3nha"));
    const QString second = passwords::hash(QStringLiteral("s3nha"));
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.startsWith(QStringLiteral("pbkdf2-sha256$20000$")));
    EXPECT_TRUE(passwords::verify(QStringLiteral("s3nha"), first));
    EXPECT_TRUE(passwords::verify(QStringLiteral("s3nha"), second));
    EXPECT_FALSE(passwords::verify(QStringLiteral("s3nhA"), first));
}

} // namespace
} // namespace erpdb::test
