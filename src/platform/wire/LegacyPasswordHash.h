#pragma once
// The stored form of earlier versions,
//   "pbkdf2-sha256$<iterations>$<salt base64>$<key base64>",
// kept the salted password itself, a value that logs in by itself. It is
// exactly the salted password of the verifier, so every such value converts
// to a verifier without anyone's password.

#include <QString>

#include <optional>

namespace qx::auth {

bool isLegacyPasswordHash(const QString& stored);

// The verifier text of an old hash; empty when `stored` is not a well-formed
// old hash with an iteration count inside the bounds.
std::optional<QString> upgradedPasswordHash(const QString& stored);

}  // namespace qx::auth
