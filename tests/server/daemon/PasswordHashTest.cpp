/*
 * Tests the password primitives. It checks PBKDF2 and the SCRAM keys, proof and server signature
 * against fixed test vectors, and the five-part $-separated verifier text with its round trip. It
 * also covers refusal of malformed stored texts, conversion of legacy hashes without knowing the
 * password, and constant-time byte comparison. Most cases use the minimum iteration count to stay
 * quick.
 */
#include "platform/wire/ChallengeResponse.h"
#include "platform/wire/LegacyPasswordHash.h"
#include "platform/wire/PasswordHash.h"
#include "server/LegacyPasswordHashes.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace qx::auth;

namespace {
// Few iterations keep the tests quick; the scheme is the same.
constexpr int kFast = kMinIterations;

// Decodes the base64 vector constants into the raw bytes the functions under test take.
QByteArray fromBase64(const char* text)
{
    return QByteArray::fromBase64(QByteArray(text));
}

// The SCRAM-SHA-256 exchange of RFC 7677, section 3: user "user", password
// "pencil".
const QByteArray kRfcAuthMessage =
    "n=user,r=rOprNGfwEbeRWgbNEkqO,"
    "r=rOprNGfwEbeRWgbNEkqO%hvYDpWUa2RaTCAfuxFIlj)hNlF$k0,s=W22ZaJ0SNY7soEsUEjb6gQ==,i=4096,"
    "c=biws,r=rOprNGfwEbeRWgbNEkqO%hvYDpWUa2RaTCAfuxFIlj)hNlF$k0";
const char* const kRfcSalt = "W22ZaJ0SNY7soEsUEjb6gQ==";
const char* const kRfcProof = "dHzbZapWIk4jUhN+Ute9ytag9zjfMHgsqmmiz7AndVQ=";
const char* const kRfcServerSignature = "6rriTRBi23WpRR/wtup+mMhUZUn/dB5nLTJRsjl95G4=";
}  // namespace

TEST(PasswordHash, DerivesTheStandardPbkdf2Sha256Key)
{
    // RFC 7914 test vector: PBKDF2-HMAC-SHA256("passwd", "salt", 1, 64);
    // the first 32 bytes are the salted password.
    EXPECT_EQ(saltedPassword(QStringLiteral("passwd"), "salt", 1).toHex(),
              QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"));
}

TEST(PasswordHash, KeysGiveTheStandardProofAndServerSignature)
{
    const QByteArray salted = saltedPassword(QStringLiteral("pencil"), fromBase64(kRfcSalt), 4096);
    const QByteArray key = clientKey(salted);
    // The proof is the client key XORed with the HMAC of the auth message under storedKeyOf of
    // that key. The server signature is the HMAC under the server key. Both must match the vectors
    // bit for bit.
    EXPECT_EQ(xorBytes(key, hmacSha256(storedKeyOf(key), kRfcAuthMessage)), fromBase64(kRfcProof));
    EXPECT_EQ(hmacSha256(serverKey(salted), kRfcAuthMessage), fromBase64(kRfcServerSignature));

    // The server, holding only the verifier, accepts that proof and signs.
    const QString stored = formatPasswordVerifier(verifierFromSaltedPassword(salted, fromBase64(kRfcSalt), 4096));
    // checkProof works from the stored verifier text alone. It returns the server signature when
    // the proof matches, so the server never needs the salted password.
    EXPECT_EQ(checkProof(stored, kRfcAuthMessage, fromBase64(kRfcProof)), fromBase64(kRfcServerSignature));
}

TEST(PasswordHash, VerifierTextDescribesItselfAndVerifies)
{
    const QString stored = hashPassword(QStringLiteral("s3cret 密码"), kFast);
    // The verifier text has five $-separated parts: the scheme name, then the iteration count,
    // then three more that are only checked through verification here.
    const QStringList parts = stored.split(QLatin1Char('$'));
    ASSERT_EQ(parts.size(), 5);
    EXPECT_EQ(parts[0], QStringLiteral("scram-sha-256"));
    EXPECT_EQ(parts[1].toInt(), kFast);

    EXPECT_TRUE(verifyPassword(QStringLiteral("s3cret 密码"), stored));
    // A prefix of the right password and an empty password must both fail.
    EXPECT_FALSE(verifyPassword(QStringLiteral("s3cret 密"), stored));
    EXPECT_FALSE(verifyPassword(QString(), stored));
}

TEST(PasswordHash, VerifierHoldsNoSaltedPassword)
{
    const QString stored = hashPassword(QStringLiteral("pw"), kFast);
    const auto verifier = parsePasswordVerifier(stored);
    ASSERT_TRUE(verifier);
    const QByteArray salted = saltedPassword(QStringLiteral("pw"), verifier->salt, kFast);
    // Neither the salted password nor the client key appears in base64 in the stored text. Either
    // could be used to log in, so the verifier must not carry them.
    EXPECT_FALSE(stored.contains(QString::fromLatin1(salted.toBase64())));
    EXPECT_FALSE(stored.contains(QString::fromLatin1(clientKey(salted).toBase64())));
}

TEST(PasswordHash, SameTextHashesDifferentlyEachTime)
{
    const QString a = hashPassword(QStringLiteral("pw"), kFast);
    const QString b = hashPassword(QStringLiteral("pw"), kFast);
    // A fresh random salt per call is what makes two hashes of the same password differ.
    EXPECT_NE(a, b);
    EXPECT_NE(parsePasswordVerifier(a)->salt, parsePasswordVerifier(b)->salt);
}

TEST(PasswordHash, DefaultUsesTheDefaultIterationCount)
{
    const auto verifier = parsePasswordVerifier(hashPassword(QStringLiteral("pw")));
    ASSERT_TRUE(verifier);
    EXPECT_EQ(verifier->iterations, kDefaultIterations);
    // Without an iteration count, hashPassword uses kDefaultIterations and a salt of kSaltBytes
    // bytes.
    EXPECT_EQ(verifier->salt.size(), kSaltBytes);
}

TEST(PasswordHash, MalformedStoredTextsNeverVerify)
{
    const QString good = hashPassword(QStringLiteral("pw"), kFast);
    const QStringList p = good.split(QLatin1Char('$'));
    auto join = [](const QStringList& parts) { return parts.join(QLatin1Char('$')); };
    // Each bad case changes one part of a good text. The changes are: an unknown scheme, a
    // non-numeric count, counts of 1 and 999999999, bad base64 in a later part, a part too few, a
    // part too many, and a legacy hash that parses only after upgradedPasswordHash.
    const QString badCases[] = {
        QString(),
        QStringLiteral("pw"),  // a clear-text password in the column
        join({QStringLiteral("md5"), p[1], p[2], p[3], p[4]}),
        join({p[0], QStringLiteral("abc"), p[2], p[3], p[4]}),
        join({p[0], QStringLiteral("1"), p[2], p[3], p[4]}),
        join({p[0], QStringLiteral("999999999"), p[2], p[3], p[4]}),
        join({p[0], p[1], QStringLiteral("!!"), p[3], p[4]}),
        join({p[0], p[1], p[2], QStringLiteral("AAAA"), p[4]}),
        join({p[0], p[1], p[2], p[3], QStringLiteral("AAAA")}),
        join({p[0], p[1], p[2], p[3]}),
        good + QStringLiteral("$extra"),
        qx::test::legacyPasswordHash(QStringLiteral("pw")),  // only after conversion
    };
    for (const QString& stored : badCases) {
        EXPECT_FALSE(parsePasswordVerifier(stored)) << stored.toStdString();
        EXPECT_FALSE(verifyPassword(QStringLiteral("pw"), stored)) << stored.toStdString();
    }
}

TEST(PasswordHash, FormatAndParseRoundTrip)
{
    const QString stored = hashPassword(QStringLiteral("pw"), kFast);
    // Formatting a parsed verifier reproduces the stored text exactly.
    EXPECT_EQ(formatPasswordVerifier(*parsePasswordVerifier(stored)), stored);
}

TEST(PasswordHash, OldHashesConvertWithoutThePassword)
{
    const QString old = qx::test::legacyPasswordHash(QStringLiteral("s3cret"));
    EXPECT_TRUE(isLegacyPasswordHash(old));
    const auto upgraded = upgradedPasswordHash(old);
    ASSERT_TRUE(upgraded);
    EXPECT_FALSE(isLegacyPasswordHash(*upgraded));
    EXPECT_TRUE(verifyPassword(QStringLiteral("s3cret"), *upgraded));
    EXPECT_FALSE(verifyPassword(QStringLiteral("secret"), *upgraded));
    const auto verifier = parsePasswordVerifier(*upgraded);
    // The upgraded verifier keeps the legacy hash's salt and iteration count, so conversion needs
    // no password; the test legacy hash uses salt "0123456789abcdef" and kFast iterations.
    EXPECT_EQ(verifier->salt, QByteArray("0123456789abcdef"));
    EXPECT_EQ(verifier->iterations, kFast);
    // The old key, which logged in by itself, is gone.
    EXPECT_FALSE(upgraded->contains(old.section(QLatin1Char('$'), 3)));

    // Inputs that must not convert: an already upgraded verifier, clear text, a four-part
    // pbkdf2-sha256 text, and a legacy prefix with a final part that is not base64.
    const QString notOld[] = {*upgraded, QStringLiteral("pw"), QStringLiteral("pbkdf2-sha256$1$c2FsdA==$AAAA"),
                              old.section(QLatin1Char('$'), 0, 2) + QStringLiteral("$!!")};
    for (const QString& stored : notOld) EXPECT_FALSE(upgradedPasswordHash(stored)) << stored.toStdString();
}

TEST(PasswordHash, ConstantTimeEqualsComparesContentAndLength)
{
    EXPECT_TRUE(constantTimeEquals("abc", "abc"));
    EXPECT_FALSE(constantTimeEquals("abc", "abd"));
    EXPECT_FALSE(constantTimeEquals("abc", "ab"));
    // Two empty arrays compare equal.
    EXPECT_TRUE(constantTimeEquals(QByteArray(), QByteArray()));
}
