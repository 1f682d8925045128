#include "daemon/IniCredentialStore.h"

namespace qx::daemon {

namespace {
const QString kUsers = QStringLiteral("Users");
}

IniCredentialStore::IniCredentialStore(const QString& path) : m_file(path) {}

std::optional<QString> IniCredentialStore::storedHash(const QString& user)
{
    // The INI file matches keys without regard to case; user IDs must not.
    for (const QString& key : m_file.keys(kUsers))
        if (key == user) return m_file.readString(kUsers, key);
    return std::nullopt;
}

}  // namespace qx::daemon
