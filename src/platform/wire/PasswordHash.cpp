/*
 * Derives, formats, parses and checks password verifiers, and holds the byte helpers that the
 * login code shares. hashPassword clamps the iteration count, draws a random salt and passes the
 * salted password through verifierFromSaltedPassword to formatPasswordVerifier. verifyPassword
 * parses the stored text, derives again with its salt and count, and compares the stored keys.
 */
#include "platform/wire/PasswordHash.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

#include <openssl/evp.h>

#include <stdexcept>

namespace qx::auth {

namespace {
const QString kScheme = QStringLiteral("scram-sha-256");

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    // fillRange writes whole 32-bit words, count / 4 of them. The one caller here passes
    // kSaltBytes, which is asserted to be a multiple of four.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), count / 4);
    return bytes;
}

std::optional<QByteArray> strictBase64(const QString& text)
{
    auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result) return std::nullopt;
    return *result;
}

QString base64(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}
}  // namespace

QByteArray saltedPassword(const QString& password, const QByteArray& salt, int iterations)
{
    // The derivation is the login's deliberate cost and the user waits for
    // it at every start: libcrypto's loop runs it several times faster than
    // a general HMAC object per round, with the same result.
    const QByteArray utf8 = password.toUtf8();
    QByteArray key(kKeyBytes, Qt::Uninitialized);
    // PKCS5_PBKDF2_HMAC returns 1 on success; any other result throws rather than handing back an
    // unfilled key.
    if (PKCS5_PBKDF2_HMAC(utf8.constData(), int(utf8.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), kKeyBytes,
                          reinterpret_cast<unsigned char*>(key.data())) != 1)
        throw std::runtime_error("the password key derivation failed");
    return key;
}

QByteArray hmacSha256(const QByteArray& key, const QByteArray& message)
{
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}

QByteArray clientKey(const QByteArray& saltedPassword)
{
    return hmacSha256(saltedPassword, QByteArrayLiteral("Client Key"));
}

QByteArray storedKeyOf(const QByteArray& clientKey)
{
    return QCryptographicHash::hash(clientKey, QCryptographicHash::Sha256);
}

QByteArray serverKey(const QByteArray& saltedPassword)
{
    return hmacSha256(saltedPassword, QByteArrayLiteral("Server Key"));
}

PasswordVerifier verifierFromSaltedPassword(const QByteArray& salted, const QByteArray& salt, int iterations)
{
    return {iterations, salt, storedKeyOf(clientKey(salted)), serverKey(salted)};
}

QString hashPassword(const QString& password)
{
    return hashPassword(password, kDefaultIterations);
}

QString hashPassword(const QString& password, int iterations)
{
    static_assert(kSaltBytes % 4 == 0);
    // Counts out of range are clamped, not refused: 500 becomes 1000, and 10000000 becomes
    // 5000000.
    const int count = qBound(kMinIterations, iterations, kMaxIterations);
    const QByteArray salt = randomBytes(kSaltBytes);
    return formatPasswordVerifier(verifierFromSaltedPassword(saltedPassword(password, salt, count), salt, count));
}

QString formatPasswordVerifier(const PasswordVerifier& verifier)
{
    return QStringList{kScheme, QString::number(verifier.iterations), base64(verifier.salt), base64(verifier.storedKey),
                       base64(verifier.serverKey)}
        .join(QLatin1Char('$'));
}

std::optional<PasswordVerifier> parsePasswordVerifier(const QString& stored)
{
    // Whitespace around the text is ignored. A '$' inside a field changes the number of parts, and
    // the text is refused.
    const QStringList parts = stored.trimmed().split(QLatin1Char('$'));
    if (parts.size() != 5 || parts[0] != kScheme) return std::nullopt;
    bool ok = false;
    PasswordVerifier verifier;
    verifier.iterations = parts[1].toInt(&ok);
    if (!ok || verifier.iterations < kMinIterations || verifier.iterations > kMaxIterations) return std::nullopt;
    const auto salt = strictBase64(parts[2]);
    const auto storedKey = strictBase64(parts[3]);
    const auto serverKey = strictBase64(parts[4]);
    // An empty salt is refused, and both keys must be exactly kKeyBytes long once decoded.
    if (!salt || !storedKey || !serverKey || salt->isEmpty()) return std::nullopt;
    if (storedKey->size() != kKeyBytes || serverKey->size() != kKeyBytes) return std::nullopt;
    verifier.salt = *salt;
    verifier.storedKey = *storedKey;
    verifier.serverKey = *serverKey;
    return verifier;
}

bool verifyPassword(const QString& password, const QString& stored)
{
    const auto verifier = parsePasswordVerifier(stored);
    if (!verifier) return false;
    const QByteArray salted = saltedPassword(password, verifier->salt, verifier->iterations);
    // Only the stored key is rebuilt and compared; the server key plays no part in checking a
    // password.
    return constantTimeEquals(storedKeyOf(clientKey(salted)), verifier->storedKey);
}

QByteArray xorBytes(const QByteArray& a, const QByteArray& b)
{
    // The result is as long as the shorter input; the extra bytes of the longer one are dropped.
    QByteArray result(qMin(a.size(), b.size()), Qt::Uninitialized);
    for (qsizetype i = 0; i < result.size(); ++i) result[i] = char(a[i] ^ b[i]);
    return result;
}

bool constantTimeEquals(const QByteArray& a, const QByteArray& b)
{
    // A difference in length returns at once. Otherwise every byte difference is ORed into diff,
    // so the loop never stops early.
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]);
    return diff == 0;
}

}  // namespace qx::auth
