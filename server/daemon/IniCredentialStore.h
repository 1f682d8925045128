#pragma once
// Users and password verifiers from an INI file, section [Users], one line
// per user: "<user ID>=scram-sha-256$..." (srvis01s --hash-password). User
// IDs match exactly, case included. For a daemon run without the server's
// own users table (development, tests); the file is read once, and lines of
// the old form "pbkdf2-sha256$..." are rewritten as verifiers then.

#include "auth/CredentialStore.h"
#include "platform/core/IniFile.h"

namespace qx::daemon {

class IniCredentialStore : public auth::CredentialStore {
public:
    // Raises IniError when the file exists but cannot be read.
    explicit IniCredentialStore(const QString& path);
    std::optional<QString> storedHash(const QString& user) override;

private:
    void upgradeLegacyHashes();

    IniFile m_file;  // only read after construction: safe from several threads
};

}  // namespace qx::daemon
