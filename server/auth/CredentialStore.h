#pragma once
// Where the daemon finds a user's stored password verifier. The server core
// supplies the store over its users table; tests use the in-memory one.
// Implementations are called from several connection threads at once.

#include <QHash>
#include <QMutex>
#include <QString>

#include <optional>

namespace qx::auth {

class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    // The verifier text as produced by hashPassword(); empty when the user is
    // unknown or may not log in. Raises when the store cannot answer now
    // (its database is out of reach): that is never a wrong password.
    virtual std::optional<QString> storedHash(const QString& user) = 0;
    // Why `user` has no verifier, for the daemon's log only ("unknown user",
    // "disabled" ...); raises like storedHash.
    virtual QString whyNoVerifier(const QString& user);
    // The secret decoy salts of unknown users are derived from. It must stay
    // the same across restarts and daemons, or a changing salt would tell an
    // unknown ID from a known one; this default lasts for the process.
    virtual QByteArray decoySecret();
};

class MemoryCredentialStore : public CredentialStore {
public:
    void setStoredHash(const QString& user, const QString& hash)
    {
        QMutexLocker lock(&m_lock);
        m_hashes.insert(user, hash);
    }
    std::optional<QString> storedHash(const QString& user) override
    {
        QMutexLocker lock(&m_lock);
        const auto it = m_hashes.constFind(user);
        if (it == m_hashes.constEnd()) return std::nullopt;
        return *it;
    }
    // A secret of this store's own instead of the process's.
    void setDecoySecret(const QByteArray& secret)
    {
        QMutexLocker lock(&m_lock);
        m_secret = secret;
    }
    QByteArray decoySecret() override
    {
        QMutexLocker lock(&m_lock);
        return m_secret.isEmpty() ? CredentialStore::decoySecret() : m_secret;
    }

private:
    QMutex m_lock;
    QHash<QString, QString> m_hashes;
    QByteArray m_secret;
};

}  // namespace qx::auth
