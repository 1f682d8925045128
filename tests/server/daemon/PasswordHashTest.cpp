#include "platform/wire/PasswordHash.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace qx::auth;

namespace {
// Few iterations keep the tests quick; the scheme is the same.
constexpr int kFast = kMinIterations;
}  // namespace

TEST(PasswordHash, DerivesTheStandardPbkdf2Sha256Key)
{
    // RFC 7914 test vector: PBKDF2-HMAC-SHA256("passwd", "salt", 1, 64);
    // the first 32 bytes are our key.
    EXPECT_EQ(derivePasswordKey(QStringLiteral("passwd"), "salt", 1).toHex(),
              QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"));
}

TEST(PasswordHash, HashTextDescribesItselfAndVerifies)
{
    const QString stored = hashPassword(QStringLiteral("s3cret 密码"), kFast);
    const QStringList parts = stored.split(QLatin1Char('$'));
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts[0], QStringLiteral("pbkdf2-sha256"));
    EXPECT_EQ(parts[1].toInt(), kFast);

    EXPECT_TRUE(verifyPassword(QStringLiteral("s3cret 密码"), stored));
    EXPECT_FALSE(verifyPassword(QStringLiteral("s3cret 密"), stored));
    EXPECT_FALSE(verifyPassword(QString(), stored));
}

TEST(PasswordHash, SameTextHashesDifferentlyEachTime)
{
    const QString a = hashPassword(QStringLiteral("pw"), kFast);
    const QString b = hashPassword(QStringLiteral("pw"), kFast);
    EXPECT_NE(a, b);
    EXPECT_NE(parsePasswordHash(a)->salt, parsePasswordHash(b)->salt);
}

TEST(PasswordHash, DefaultUsesTheDefaultIterationCount)
{
    const auto hash = parsePasswordHash(hashPassword(QStringLiteral("pw")));
    ASSERT_TRUE(hash);
    EXPECT_EQ(hash->iterations, kDefaultIterations);
    EXPECT_EQ(hash->salt.size(), kSaltBytes);
}

TEST(PasswordHash, MalformedStoredTextsNeverVerify)
{
    const QString good = hashPassword(QStringLiteral("pw"), kFast);
    const QStringList parts = good.split(QLatin1Char('$'));
    const QString badCases[] = {
        QString(),
        QStringLiteral("pw"),  // a clear-text password in the column
        QStringLiteral("md5$1000$") + parts[2] + QLatin1Char('$') + parts[3],
        parts[0] + QStringLiteral("$abc$") + parts[2] + QLatin1Char('$') + parts[3],
        parts[0] + QStringLiteral("$1$") + parts[2] + QLatin1Char('$') + parts[3],
        parts[0] + QStringLiteral("$999999999$") + parts[2] + QLatin1Char('$') + parts[3],
        parts[0] + QLatin1Char('$') + parts[1] + QStringLiteral("$!!$") + parts[3],
        parts[0] + QLatin1Char('$') + parts[1] + QLatin1Char('$') + parts[2] + QStringLiteral("$AAAA"),
        good + QStringLiteral("$extra"),
    };
    for (const QString& stored : badCases) {
        EXPECT_FALSE(parsePasswordHash(stored)) << stored.toStdString();
        EXPECT_FALSE(verifyPassword(QStringLiteral("pw"), stored)) << stored.toStdString();
    }
}

TEST(PasswordHash, FormatAndParseRoundTrip)
{
    const QString stored = hashPassword(QStringLiteral("pw"), kFast);
    EXPECT_EQ(formatPasswordHash(*parsePasswordHash(stored)), stored);
}

TEST(PasswordHash, ConstantTimeEqualsComparesContentAndLength)
{
    EXPECT_TRUE(constantTimeEquals("abc", "abc"));
    EXPECT_FALSE(constantTimeEquals("abc", "abd"));
    EXPECT_FALSE(constantTimeEquals("abc", "ab"));
    EXPECT_TRUE(constantTimeEquals(QByteArray(), QByteArray()));
}
