#pragma once
// What the server stores of a password: a salted challenge/response verifier
// (the SCRAM-SHA-256 keys, RFC 5802/7677), self-describing text
//   "scram-sha-256$<iterations>$<salt>$<stored key>$<server key>" (base64)
// with
//   SaltedPassword = PBKDF2-HMAC-SHA256(UTF-8 password, salt, iterations)
//   StoredKey      = SHA-256(HMAC(SaltedPassword, "Client Key"))
//   ServerKey      = HMAC(SaltedPassword, "Server Key").
// Neither key lets anyone log in: a login proves knowledge of the client key,
// which the stored key is only the hash of. The iteration count is stored so
// that it can be raised later without breaking the verifiers already stored.

#include <QByteArray>
#include <QString>

#include <optional>

namespace qx::auth {

inline constexpr int kDefaultIterations = 100000;
// Bounds on the work a stored or received verifier may demand: below the
// floor a captured login is cheap to brute-force, above the ceiling a forged
// value could keep a process busy for minutes.
inline constexpr int kMinIterations = 1000;
inline constexpr int kMaxIterations = 5000000;
inline constexpr int kSaltBytes = 16;
inline constexpr int kKeyBytes = 32;

struct PasswordVerifier {
    int iterations = 0;
    QByteArray salt;
    QByteArray storedKey;
    QByteArray serverKey;
};

QString hashPassword(const QString& password);
QString hashPassword(const QString& password, int iterations);
bool verifyPassword(const QString& password, const QString& stored);

// Empty when the text is not a well-formed verifier with an iteration count
// inside the bounds above.
std::optional<PasswordVerifier> parsePasswordVerifier(const QString& stored);
QString formatPasswordVerifier(const PasswordVerifier& verifier);

QByteArray saltedPassword(const QString& password, const QByteArray& salt, int iterations);
QByteArray clientKey(const QByteArray& saltedPassword);
QByteArray storedKeyOf(const QByteArray& clientKey);
QByteArray serverKey(const QByteArray& saltedPassword);
PasswordVerifier verifierFromSaltedPassword(const QByteArray& saltedPassword, const QByteArray& salt, int iterations);

QByteArray hmacSha256(const QByteArray& key, const QByteArray& message);
QByteArray xorBytes(const QByteArray& a, const QByteArray& b);
// Comparison whose duration does not depend on where the inputs differ.
bool constantTimeEquals(const QByteArray& a, const QByteArray& b);

}  // namespace qx::auth
