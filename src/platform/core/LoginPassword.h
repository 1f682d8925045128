#pragma once
// The password the user gave when the host logged in, kept in this
// process's memory only, so that every connection a screen opens to an
// application server on another machine logs in as the same user without
// asking again. Never written to disk, never logged.

#include <QString>

namespace qx {

// Remembers the password for the user (case-insensitive); an empty
// password forgets it.
void setLoginPassword(const QString& user, const QString& password);
// The password remembered for the user; empty when none.
QString loginPassword(const QString& user);
void forgetLoginPasswords();

}  // namespace qx
