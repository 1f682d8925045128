#pragma once
// Salted password hashes. A stored hash is self-describing text:
//   "pbkdf2-sha256$<iterations>$<salt base64>$<key base64>"
// so that the iteration count can be raised later without breaking the
// hashes already stored.

#include <QByteArray>
#include <QString>

#include <optional>

namespace qx::auth {

inline constexpr int kDefaultIterations = 100000;
// Bounds on the work a stored or received hash may demand: below the floor a
// captured login answer is cheap to brute-force, above the ceiling a forged
// value could keep a process busy for minutes.
inline constexpr int kMinIterations = 1000;
inline constexpr int kMaxIterations = 5000000;
inline constexpr int kSaltBytes = 16;
inline constexpr int kKeyBytes = 32;

struct PasswordHash {
    int iterations = 0;
    QByteArray salt;
    QByteArray key;  // PBKDF2-HMAC-SHA256 of the UTF-8 password
};

QString hashPassword(const QString& password);
QString hashPassword(const QString& password, int iterations);
bool verifyPassword(const QString& password, const QString& stored);

// Empty when the text is not a well-formed hash of our scheme with an
// iteration count inside the bounds above.
std::optional<PasswordHash> parsePasswordHash(const QString& stored);
QString formatPasswordHash(const PasswordHash& hash);

QByteArray derivePasswordKey(const QString& password, const QByteArray& salt, int iterations);

// Comparison whose duration does not depend on where the inputs differ.
bool constantTimeEquals(const QByteArray& a, const QByteArray& b);

}  // namespace qx::auth
