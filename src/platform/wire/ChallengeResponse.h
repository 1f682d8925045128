#pragma once
// Login by challenge and response, so that a password never crosses the wire
// and the server never holds it:
//   server -> client  nonce, salt and iteration count of the user's stored hash
//   client -> server  HMAC-SHA256(PBKDF2(password, salt, iterations), nonce)
// The server computes the same HMAC from the stored key. A fresh nonce per
// connection makes a captured answer useless for any other login.

#include "platform/wire/PasswordHash.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace qx::auth {

inline constexpr int kNonceBytes = 32;

struct LoginChallenge {
    QByteArray nonce;
    QByteArray salt;
    int iterations = 0;
};

QByteArray makeNonce();

// A user ID as the server knows it: without surrounding blanks. Everything
// about a login (stored hash, decoy, throttle, session user) uses this form.
QString normalisedUserId(const QString& user);

// The challenge for a user whose stored hash is `stored` (empty when the
// user is unknown). Unknown users and unreadable hashes get a decoy salt
// derived from the server's secret and the normalised ID, with the default
// iteration count, so that the challenge does not reveal which IDs exist.
LoginChallenge makeChallenge(const std::optional<QString>& stored, const QString& user, const QByteArray& decoySecret);

// The client's answer; empty when the challenge asks for an iteration count
// outside the accepted bounds (a server trying to weaken the answer).
std::optional<QByteArray> answerChallenge(const QString& password, const LoginChallenge& challenge);

// True only for a known user with a readable hash whose key gives `answer`.
bool checkAnswer(const std::optional<QString>& stored, const QByteArray& nonce, const QByteArray& answer);

QByteArray hmacSha256(const QByteArray& key, const QByteArray& message);

}  // namespace qx::auth
