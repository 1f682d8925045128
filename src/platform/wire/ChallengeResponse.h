#pragma once
// Login by salted challenge and response (SCRAM-SHA-256, RFC 5802/7677), so
// that a password never crosses the wire, the server never holds it, and
// what the server does hold (the verifier) does not log anyone in:
//   client -> server  user ID, client nonce
//   server -> client  server nonce, salt and iteration count of the verifier
//   client -> server  ClientProof = ClientKey XOR HMAC(StoredKey, AuthMessage)
//   server -> client  ServerSignature = HMAC(ServerKey, AuthMessage)
// AuthMessage binds the user, both nonces, salt and iteration count. The
// server recovers ClientKey from the proof and compares its hash with
// StoredKey; the client checks the server's signature, so that a server
// without the verifier is found out. Fresh nonces on both sides make a
// captured proof useless for any other login.

#include "platform/wire/PasswordHash.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace qx::auth {

inline constexpr int kNonceBytes = 32;
// A nonce longer than this is no safer and only costs the peer.
inline constexpr int kMaxNonceBytes = 64;

struct LoginChallenge {
    QByteArray nonce;  // the server's
    QByteArray salt;
    int iterations = 0;
};

// What the client sends and what it expects back.
struct ClientProof {
    QByteArray proof;
    QByteArray serverSignature;
    QByteArray storedKey;  // unwraps a login ticket's key issued at this login
};

QByteArray makeNonce();
bool isAcceptableNonce(const QByteArray& nonce);

// A user ID as the server knows it: without surrounding blanks. Everything
// about a login (stored verifier, decoy, throttle, session user, the signed
// message) uses this form.
QString normalisedUserId(const QString& user);

// The challenge for a user whose stored verifier is `stored` (empty when the
// user is unknown). Unknown users and unreadable verifiers get a decoy salt
// derived from the server's secret and the normalised ID, with the default
// iteration count, so that the challenge does not reveal which IDs exist.
LoginChallenge makeChallenge(const std::optional<QString>& stored, const QString& user, const QByteArray& decoySecret);

// The text both sides sign.
QByteArray authMessage(const QString& user, const QByteArray& clientNonce, const LoginChallenge& challenge);

// The client's proof; empty when the challenge asks for an iteration count
// outside the accepted bounds or comes with a nonce too short to be fresh (a
// server trying to weaken the login).
std::optional<ClientProof> answerChallenge(const QString& password, const QString& user, const QByteArray& clientNonce,
                                           const LoginChallenge& challenge);

// The server signature for a known user with a readable verifier whose
// stored key the proof matches; empty otherwise.
std::optional<QByteArray> checkProof(const std::optional<QString>& stored, const QByteArray& authMessage,
                                     const QByteArray& proof);

}  // namespace qx::auth
