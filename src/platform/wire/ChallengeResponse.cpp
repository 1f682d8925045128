/*
 * Implements both sides of the SCRAM-SHA-256 exchange on top of the password-hash helpers. The
 * server makes a challenge from the stored verifier, and the client answers with its proof and the
 * signature it expects back. The server then checks the proof and returns its own signature. Both
 * sides must build authMessage from the same normalised user, nonces, salt and iteration count, or
 * every proof fails.
 */
#include "platform/wire/ChallengeResponse.h"

#include <QRandomGenerator>

namespace qx::auth {

namespace {
QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    // Fills count/4 whole 32-bit words, so every byte is set only when count is a multiple of 4,
    // which makeNonce asserts for its size.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), count / 4);
    return bytes;
}

// The user name as a SCRAM attribute value: "," and "=" escaped.
QByteArray saslName(const QString& user)
{
    QByteArray name = normalisedUserId(user).toUtf8();
    // '=' is escaped before ',' so the '=' that "=2C" introduces is not escaped again; "a,b=c"
    // becomes "a=2Cb=3Dc".
    name.replace('=', "=3D");
    name.replace(',', "=2C");
    return name;
}
}  // namespace

QString normalisedUserId(const QString& user)
{
    return user.trimmed();
}

QByteArray makeNonce()
{
    static_assert(kNonceBytes % 4 == 0);
    return randomBytes(kNonceBytes);
}

bool isAcceptableNonce(const QByteArray& nonce)
{
    return nonce.size() >= kNonceBytes && nonce.size() <= kMaxNonceBytes;
}

LoginChallenge makeChallenge(const std::optional<QString>& stored, const QString& user, const QByteArray& decoySecret)
{
    LoginChallenge challenge;
    challenge.nonce = makeNonce();
    const auto verifier = stored ? parsePasswordVerifier(*stored) : std::nullopt;
    if (verifier) {
        challenge.salt = verifier->salt;
        challenge.iterations = verifier->iterations;
    } else {
        // The decoy salt depends only on the secret and the normalised ID, so repeated challenges
        // for one unknown user return the same salt, as they would for a real user.
        challenge.salt = hmacSha256(decoySecret, normalisedUserId(user).toUtf8()).left(kSaltBytes);
        challenge.iterations = kDefaultIterations;
    }
    return challenge;
}

// client-first-message-bare "," server-first-message "," client-final-message-without-proof
QByteArray authMessage(const QString& user, const QByteArray& clientNonce, const LoginChallenge& challenge)
{
    const QByteArray client = clientNonce.toBase64();
    const QByteArray combined = client + challenge.nonce.toBase64();
    return "n=" + saslName(user) + ",r=" + client + ",r=" + combined + ",s=" + challenge.salt.toBase64() +
           ",i=" + QByteArray::number(challenge.iterations) + ",c=biws,r=" + combined;
}

std::optional<ClientProof> answerChallenge(const QString& password, const QString& user, const QByteArray& clientNonce,
                                           const LoginChallenge& challenge)
{
    // Bounds are checked before saltedPassword runs, so an out-of-range count returns before the
    // costly derivation starts.
    if (challenge.iterations < kMinIterations || challenge.iterations > kMaxIterations) return std::nullopt;
    if (!isAcceptableNonce(challenge.nonce) || challenge.salt.isEmpty()) return std::nullopt;
    const QByteArray salted = saltedPassword(password, challenge.salt, challenge.iterations);
    const QByteArray key = clientKey(salted);
    const QByteArray message = authMessage(user, clientNonce, challenge);
    const QByteArray stored = storedKeyOf(key);
    return ClientProof{xorBytes(key, hmacSha256(stored, message)), hmacSha256(serverKey(salted), message), stored};
}

std::optional<QByteArray> checkProof(const std::optional<QString>& stored, const QByteArray& message,
                                     const QByteArray& proof)
{
    if (!stored || proof.size() != kKeyBytes) return std::nullopt;
    const auto verifier = parsePasswordVerifier(*stored);
    if (!verifier) return std::nullopt;
    // XOR with the same HMAC removes the client's mask, leaving the ClientKey when the proof is
    // genuine; its hash is then compared with StoredKey in constant time.
    const QByteArray claimedKey = xorBytes(proof, hmacSha256(verifier->storedKey, message));
    if (!constantTimeEquals(storedKeyOf(claimedKey), verifier->storedKey)) return std::nullopt;
    return hmacSha256(verifier->serverKey, message);
}

}  // namespace qx::auth
