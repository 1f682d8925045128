/*
 * Reads users' password verifiers from QRXMA for the login check, each table read on a pooled
 * connection of the configured database. An old-form hash is replaced by its verifier through
 * upgradeRow, both when storedHash meets it and in the bulk pass of upgradeLegacyHashes. The decoy
 * secret is loaded or created once in a file, then kept in the object under a mutex.
 */
#include "core/UserCredentialStore.h"

#include "core/DatabasePool.h"
#include "platform/wire/ChallengeResponse.h"
#include "platform/wire/LegacyPasswordHash.h"
#include "schema/Migrations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

namespace qx::server {

UserCredentialStore::UserCredentialStore(std::optional<DatabaseSettings> settings) : m_settings(std::move(settings)) {}

namespace {

// A login waits for a connection no longer than a login may take.
constexpr std::chrono::milliseconds kLookupWait{5000};

QString q(const char* name)
{
    return quoteIdentifier(QString::fromLatin1(name));
}

// Replaces an old hash by its verifier unless the row changed meanwhile.
QString upgradeRow(Database& db, const QString& user, const QString& oldHash)
{
    const auto verifier = qx::auth::upgradedPasswordHash(oldHash);
    if (!verifier) return oldHash;  // unreadable: it never logs in anyway
    // The WHERE on the old hash makes the UPDATE touch nothing when MA004 was replaced since it
    // was read; the verifier is returned either way.
    db.runAffected(
        QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ? AND %2 = ?").arg(q("QRXMA"), q("MA004"), q("MA001")),
        {*verifier, user, oldHash});
    return *verifier;
}

}  // namespace

std::optional<QString> UserCredentialStore::storedHash(const QString& user)
{
    const QString id = qx::auth::normalisedUserId(user);
    if (id.isEmpty()) return std::nullopt;
    const DatabasePool::Lease lease = DatabasePool::of(settings())->borrow(kLookupWait);
    Database& db = *lease;
    const QVariant hash = db.selectValue(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = 'Y'")
                                             .arg(q("MA004"), q("QRXMA"), q("MA001"), q("MA005")),
                                         {id});
    // No row, an inactive user, a NULL or an empty MA004 all give no verifier; whyNoVerifier tells
    // these cases apart.
    if (!hash.isValid() || hash.toString().isEmpty()) return std::nullopt;
    // A row written in the old form (by an older administration tool) is
    // converted the first time it is read.
    if (qx::auth::isLegacyPasswordHash(hash.toString())) return upgradeRow(db, id, hash.toString());
    return hash.toString();
}

QString UserCredentialStore::whyNoVerifier(const QString& user)
{
    const QString id = qx::auth::normalisedUserId(user);
    if (id.isEmpty()) return QStringLiteral("no user ID");
    const DatabasePool::Lease lease = DatabasePool::of(settings())->borrow(kLookupWait);
    // Read without the MA005 filter, so an unknown user and a disabled one differ; an active user
    // reaching the end is answered as having no password.
    const QList<QVariantList> rows = lease->selectRows(
        QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ?").arg(q("MA005"), q("MA004"), q("QRXMA"), q("MA001")), {id});
    if (rows.isEmpty()) return QStringLiteral("unknown user");
    if (rows.first()[0].toString() != QLatin1String("Y")) return QStringLiteral("disabled");
    return QStringLiteral("no password set");
}

int UserCredentialStore::upgradeLegacyHashes()
{
    const DatabasePool::Lease lease = DatabasePool::of(settings())->borrow();
    Database& db = *lease;
    const QList<QVariantList> rows =
        db.selectRows(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 LIKE 'pbkdf2-sha256$%'")
                          .arg(q("MA001"), q("MA004"), q("QRXMA")));
    int upgraded = 0;
    for (const QVariantList& row : rows)
        if (upgradeRow(db, row[0].toString(), row[1].toString()) != row[1].toString()) ++upgraded;
    return upgraded;
}

DatabaseSettings UserCredentialStore::settings() const
{
    // Without settings from the constructor, the server configuration is loaded again on every
    // call.
    return m_settings ? *m_settings : ServerConfig::load();
}

namespace {

constexpr int kSecretBytes = 32;

QString secretFilePath(const DatabaseSettings& settings)
{
    // SQLite keeps the secret in the database file's directory, other dialects in the
    // configuration file's; an empty path means there is nowhere to keep it.
    const QString beside =
        settings.dialect == SqlDialect::SQLite ? settings.databaseName : ServerConfig::configFilePath();
    if (beside.isEmpty()) return {};
    return QDir(QFileInfo(beside).absolutePath()).filePath(QStringLiteral("srvis01s.secret"));
}

QByteArray readSecret(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // One byte more than a secret is read so that a longer file is refused like a shorter one:
    // only exactly kSecretBytes bytes are taken.
    const QByteArray secret = file.read(kSecretBytes + 1);
    return secret.size() == kSecretBytes ? secret : QByteArray();
}

QByteArray newSecret(const QString& path)
{
    QByteArray secret(kSecretBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(secret.data()), kSecretBytes / 4);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // QSaveFile replaces the target only on commit, so a failed write leaves no partial file; any
    // failure gives an empty result.
    if (file.write(secret) != kSecretBytes || !file.commit()) return {};
    return secret;
}

}  // namespace

// Read once; made on first use. Without a place to keep it the secret lasts
// for the process only.
QByteArray UserCredentialStore::decoySecret()
{
    QMutexLocker locker(&m_secretLock);
    // The mutex covers both the check and the filling, so threads racing on first use read or
    // create the file once.
    if (!m_secret.isEmpty()) return m_secret;
    const QString path = secretFilePath(settings());
    if (!path.isEmpty()) {
        m_secret = readSecret(path);
        if (m_secret.isEmpty()) m_secret = newSecret(path);
    }
    // When the file can be neither read nor written, the base class's secret is used.
    if (m_secret.isEmpty()) m_secret = CredentialStore::decoySecret();
    return m_secret;
}

}  // namespace qx::server
