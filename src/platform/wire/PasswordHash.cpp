#include "platform/wire/PasswordHash.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace qx::auth {

namespace {
const QString kScheme = QStringLiteral("pbkdf2-sha256");

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), count / 4);
    return bytes;
}

std::optional<QByteArray> strictBase64(const QString& text)
{
    auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result) return std::nullopt;
    return *result;
}
}  // namespace

QByteArray derivePasswordKey(const QString& password, const QByteArray& salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                              kKeyBytes);
}

QString hashPassword(const QString& password)
{
    return hashPassword(password, kDefaultIterations);
}

QString hashPassword(const QString& password, int iterations)
{
    static_assert(kSaltBytes % 4 == 0);
    PasswordHash hash;
    hash.iterations = qBound(kMinIterations, iterations, kMaxIterations);
    hash.salt = randomBytes(kSaltBytes);
    hash.key = derivePasswordKey(password, hash.salt, hash.iterations);
    return formatPasswordHash(hash);
}

QString formatPasswordHash(const PasswordHash& hash)
{
    return QStringList{kScheme, QString::number(hash.iterations), QString::fromLatin1(hash.salt.toBase64()),
                       QString::fromLatin1(hash.key.toBase64())}
        .join(QLatin1Char('$'));
}

std::optional<PasswordHash> parsePasswordHash(const QString& stored)
{
    const QStringList parts = stored.trimmed().split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kScheme) return std::nullopt;
    bool ok = false;
    PasswordHash hash;
    hash.iterations = parts[1].toInt(&ok);
    if (!ok || hash.iterations < kMinIterations || hash.iterations > kMaxIterations) return std::nullopt;
    auto salt = strictBase64(parts[2]);
    auto key = strictBase64(parts[3]);
    if (!salt || !key || salt->isEmpty() || key->size() != kKeyBytes) return std::nullopt;
    hash.salt = *salt;
    hash.key = *key;
    return hash;
}

bool verifyPassword(const QString& password, const QString& stored)
{
    const auto hash = parsePasswordHash(stored);
    if (!hash) return false;
    return constantTimeEquals(derivePasswordKey(password, hash->salt, hash->iterations), hash->key);
}

bool constantTimeEquals(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]);
    return diff == 0;
}

}  // namespace qx::auth
