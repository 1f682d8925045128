/*
 * Checks that opening an INI credential store rewrites legacy password hashes in the users file as
 * verifiers, and that entries already holding a verifier stay as they are. The helpers write a
 * users file into a temporary directory and read its text back. The test can therefore check the
 * file on disk, the store's answers, and a second store opened on the same path.
 */
#include "daemon/IniCredentialStore.h"
#include "platform/wire/PasswordHash.h"
#include "server/LegacyPasswordHashes.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qx;

namespace {

// Writes the text as UTF-8 to users.ini in the directory and returns that path. If the open fails,
// nothing is written but the path is still returned.
QString usersFile(const QTemporaryDir& dir, const QString& text)
{
    const QString path = dir.filePath(QStringLiteral("users.ini"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(text.toUtf8());
    return path;
}

// Gives an empty string when the file cannot be opened, so the contains checks then fail as
// assertions and do not crash.
QString fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

TEST(IniCredentialStore, OldHashesAreRewrittenAsVerifiersOnOpening)
{
    const QTemporaryDir dir;
    const QString current = auth::hashPassword(QStringLiteral("other pw"), auth::kMinIterations);
    const QString path = usersFile(dir, QStringLiteral("[Users]\nDS=%1\nLS=%2\n")
                                            .arg(qx::test::legacyPasswordHash(QStringLiteral("right pw")), current));
    daemon::IniCredentialStore store(path);

    const QString oldKey = QString::fromLatin1(qx::test::legacySaltedPassword(QStringLiteral("right pw")).toBase64());
    const QString text = fileText(path);
    EXPECT_FALSE(text.contains(oldKey));
    EXPECT_FALSE(text.contains(QStringLiteral("pbkdf2")));
    EXPECT_TRUE(text.contains(current));  // a verifier already stays as it is
    const auto converted = store.storedHash(QStringLiteral("DS"));
    ASSERT_TRUE(converted);
    EXPECT_TRUE(auth::verifyPassword(QStringLiteral("right pw"), *converted));
    // A second store opened on the same path reads the same verifier, which shows the conversion
    // was written back to the file and not held only in memory.
    EXPECT_EQ(daemon::IniCredentialStore(path).storedHash(QStringLiteral("DS")), converted);
    EXPECT_EQ(store.storedHash(QStringLiteral("LS")), current);
}
