#pragma once
// What a password must be before its hash is stored: at least the minimum
// length of the server configuration ([Passwords] MinimumLength, 8 unless
// set), and not the user ID. Entered without --password, it is read twice
// (from the terminal without echo) and must match.

#include <QString>

#include <optional>

namespace qx::server::admin {

constexpr int kDefaultMinimumPasswordLength = 8;

// The minimum of the configuration file; the default without one. A value
// out of 1..128 is refused.
int minimumPasswordLength(const QString& configFile);

// Why the password is refused; empty when it is accepted.
QString passwordProblem(const QString& user, const QString& password, int minimumLength);

// The password for a user: `given` (--password) when set, else read twice
// from standard input, prompting on the terminal with the echo off.
QString enteredPassword(const QString& user, const std::optional<QString>& given);

}  // namespace qx::server::admin
