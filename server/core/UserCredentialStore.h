#pragma once
// The password verifiers of the users table (QRXMA) for the network daemon's
// login check. Only active users with a stored verifier can log in. Hashes of
// the old form, which logged in by themselves, are converted in place: all
// of them when the daemon opens the store, and any met later when read. The decoy
// secret is kept in the file "srvis01s.secret" (owner-only) next to the
// SQLite database, or next to the server configuration for PostgreSQL;
// daemons sharing one database share that file. Safe to call
// from several connection threads at once: each look-up borrows a connection
// of the database's pool (DatabasePool) for as long as it reads. A database
// that cannot be reached raises DatabaseError: never a wrong password.

#include "auth/CredentialStore.h"
#include "core/ServerConfig.h"

#include <optional>

namespace qx::server {

class UserCredentialStore : public qx::auth::CredentialStore {
public:
    // Without settings the database is found through the server configuration.
    explicit UserCredentialStore(std::optional<DatabaseSettings> settings = std::nullopt);
    std::optional<QString> storedHash(const QString& user) override;
    QString whyNoVerifier(const QString& user) override;
    QByteArray decoySecret() override;
    // Converts every old-form hash of the table; the number converted.
    int upgradeLegacyHashes();

private:
    DatabaseSettings settings() const;

    std::optional<DatabaseSettings> m_settings;
    QMutex m_secretLock;
    QByteArray m_secret;
};

}  // namespace qx::server
