#include "core/UserCredentialStore.h"

#include "core/Database.h"
#include "schema/Migrations.h"

namespace qx::server {

UserCredentialStore::UserCredentialStore(std::optional<DatabaseSettings> settings) : m_settings(std::move(settings)) {}

std::optional<QString> UserCredentialStore::storedHash(const QString& user)
{
    const QString id = user.trimmed();
    if (id.isEmpty()) return std::nullopt;
    Database db(m_settings ? *m_settings : ServerConfig::load());
    const QVariant hash = db.selectValue(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = 'Y'")
                                             .arg(quoteIdentifier("MA004"), quoteIdentifier("QRXMA"),
                                                  quoteIdentifier("MA001"), quoteIdentifier("MA005")),
                                         {id});
    if (!hash.isValid() || hash.toString().isEmpty()) return std::nullopt;
    return hash.toString();
}

}  // namespace qx::server
