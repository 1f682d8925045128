#include "daemon/IniCredentialStore.h"

#include "platform/wire/LegacyPasswordHash.h"

#include <QDebug>

namespace qx::daemon {

namespace {
const QString kUsers = QStringLiteral("Users");
}

IniCredentialStore::IniCredentialStore(const QString& path) : m_file(path)
{
    upgradeLegacyHashes();
}

// Old-form hashes log in by themselves: the file gets verifiers instead.
// When it cannot be written the verifiers still serve this process.
void IniCredentialStore::upgradeLegacyHashes()
{
    bool changed = false;
    for (const QString& key : m_file.keys(kUsers)) {
        const auto verifier = auth::upgradedPasswordHash(m_file.readString(kUsers, key));
        if (!verifier) continue;
        m_file.writeString(kUsers, key, *verifier);
        changed = true;
    }
    if (!changed) return;
    try {
        m_file.save();
    } catch (const IniError& e) {
        qWarning().noquote()
            << QStringLiteral("users file keeps old password hashes: %1").arg(QString::fromUtf8(e.what()));
    }
}

std::optional<QString> IniCredentialStore::storedHash(const QString& user)
{
    // The INI file matches keys without regard to case; user IDs must not.
    for (const QString& key : m_file.keys(kUsers))
        if (key == user) return m_file.readString(kUsers, key);
    return std::nullopt;
}

}  // namespace qx::daemon
