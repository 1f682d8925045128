#include "platform/wire/ChallengeResponse.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace qx::auth {

namespace {
QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), count / 4);
    return bytes;
}
}  // namespace

QString normalisedUserId(const QString& user)
{
    return user.trimmed();
}

QByteArray hmacSha256(const QByteArray& key, const QByteArray& message)
{
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}

QByteArray makeNonce()
{
    static_assert(kNonceBytes % 4 == 0);
    return randomBytes(kNonceBytes);
}

LoginChallenge makeChallenge(const std::optional<QString>& stored, const QString& user, const QByteArray& decoySecret)
{
    LoginChallenge challenge;
    challenge.nonce = makeNonce();
    const auto hash = stored ? parsePasswordHash(*stored) : std::nullopt;
    if (hash) {
        challenge.salt = hash->salt;
        challenge.iterations = hash->iterations;
    } else {
        challenge.salt = hmacSha256(decoySecret, normalisedUserId(user).toUtf8()).left(kSaltBytes);
        challenge.iterations = kDefaultIterations;
    }
    return challenge;
}

std::optional<QByteArray> answerChallenge(const QString& password, const LoginChallenge& challenge)
{
    if (challenge.iterations < kMinIterations || challenge.iterations > kMaxIterations) return std::nullopt;
    if (challenge.nonce.size() < kNonceBytes || challenge.salt.isEmpty()) return std::nullopt;
    const QByteArray key = derivePasswordKey(password, challenge.salt, challenge.iterations);
    return hmacSha256(key, challenge.nonce);
}

bool checkAnswer(const std::optional<QString>& stored, const QByteArray& nonce, const QByteArray& answer)
{
    if (!stored) return false;
    const auto hash = parsePasswordHash(*stored);
    if (!hash) return false;
    return constantTimeEquals(hmacSha256(hash->key, nonce), answer);
}

}  // namespace qx::auth
