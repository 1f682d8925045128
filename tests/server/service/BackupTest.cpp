// Backups of the SQLite database with srvis01s-admin: taken while the daemon
// serves clients, checked, and restored only when no daemon holds the
// database.

#include "RemoteClient.h"
#include "ServiceTestSupport.h"
#include "server/ServerTestSupport.h"
#include "server/tcp/RealServerDaemon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>

#include <atomic>
#include <thread>

using namespace qx;
using namespace qx::server;
using namespace qx::server::test;

namespace {

// Fixture that gives each test a fresh SQLite demo database and a server config written into its
// temporary folder, so every admin run and every direct read in a test reach the same database
// file.
class Backup : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_db = TestDatabase::createWithDemo(Backend::SQLite);
        // The asserts stop SetUp before m_config is written, so no admin run starts without a
        // database or a folder for its files.
        ASSERT_TRUE(m_db);
        ASSERT_TRUE(m_dir.isValid());
        m_config = writeServerConfig(m_db->settings(), m_dir.path());
    }

    ProgramRun admin(const QStringList& arguments) { return runAdmin(m_config, arguments); }

    // Reads QRXMB through a direct connection rather than through the admin program, so
    // comparisons see whatever the last admin command left in the file.
    QStringList companies() { return tableRows(m_db->direct(), "QRXMB"); }

    std::unique_ptr<TestDatabase> m_db;
    // Holds the config and every backup file a test writes.
    QTemporaryDir m_dir;
    QString m_config;
};

TEST_F(Backup, RestoreBringsBackWhatTheBackupCopied)
{
    const QString file = m_dir.filePath("copy.db");
    const QStringList before = companies();
    const ProgramRun backup = admin({"backup", file});
    ASSERT_EQ(backup.exitCode, 0) << backup.err.toStdString();

    // The added company is the change the restore must undo; ASSERT_NE proves the table really
    // changed, since otherwise equality after the restore would prove nothing.
    ASSERT_EQ(admin({"company", "add", "LATER", "Added after the backup"}).exitCode, 0);
    ASSERT_NE(companies(), before);

    const ProgramRun restore = admin({"restore", file});
    ASSERT_EQ(restore.exitCode, 0) << restore.err.toStdString();
    EXPECT_EQ(companies(), before);
    // A restored database must also pass the admin check, not just hold the old rows.
    EXPECT_EQ(admin({"check"}).exitCode, 0);
}

TEST_F(Backup, RefusesToOverwriteOrToRestoreWhatIsNotAWholeBackup)
{
    // One file that is not a database serves two checks: backup must not overwrite it, and restore
    // must reject it.
    const QString existing = m_dir.filePath("existing.db");
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("precious, not a database");
    }
    const ProgramRun overwrite = admin({"backup", existing});
    // Exit code 2 is the refusal code every refused command in these tests is expected to give.
    EXPECT_EQ(overwrite.exitCode, 2);
    EXPECT_TRUE(overwrite.err.contains("exists already")) << overwrite.err.toStdString();
    QFile kept(existing);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // Reading the bytes back shows the refusal came before any write, not merely that the command
    // failed.
    EXPECT_EQ(kept.readAll(), QByteArray("precious, not a database"));

    // KPVMB is the baseline each refused restore below must leave untouched.
    const QStringList before = tableRows(m_db->direct(), "KPVMB");
    struct Case {
        QString file;
        QString says;
    };
    // One case is a file that exists but is not SQLite, the other a path with no file;
    // SCOPED_TRACE names the file in any failure.
    for (const Case& c :
         {Case{existing, "is not a whole SQLite database"}, Case{m_dir.filePath("missing.db"), "No such file"}}) {
        SCOPED_TRACE(c.file.toStdString());
        const ProgramRun restore = admin({"restore", c.file});
        EXPECT_EQ(restore.exitCode, 2);
        EXPECT_TRUE(restore.err.contains(c.says)) << restore.err.toStdString();
        EXPECT_EQ(tableRows(m_db->direct(), "KPVMB"), before);
    }
}

// The database a restore replaces is kept beside it, and the restore says where.
TEST_F(Backup, RestoreKeepsTheReplacedDatabaseBesideIt)
{
    const QString file = m_dir.filePath("copy.db");
    ASSERT_EQ(admin({"backup", file}).exitCode, 0);
    ASSERT_EQ(admin({"user", "add", "CAROL", "Carol", "G02", "--password", "carol's secret"}).exitCode, 0);
    const QStringList withCarol = tableRows(m_db->direct(), "QRXMA");

    const ProgramRun restore = admin({"restore", file});
    ASSERT_EQ(restore.exitCode, 0) << restore.err.toStdString();
    // Capture 1 is the kept path without the sentence's final period, and it must end in
    // .replaced- followed by eight digits, a dash and six digits.
    static const QRegularExpression said("The database as it was is kept in (.+\\.replaced-\\d{8}-\\d{6})\\.");
    const QRegularExpressionMatch match = said.match(restore.out);
    ASSERT_TRUE(match.hasMatch()) << restore.out.toStdString();
    const QString kept = match.captured(1);
    // Only the folders are compared: the kept copy must lie in the same folder as the live
    // database, whatever its name.
    EXPECT_EQ(QFileInfo(kept).absolutePath(), QFileInfo(m_db->settings().databaseName).absolutePath());
    // The live QRXMA has lost CAROL, while the kept file, opened directly, still matches the table
    // as it was just before the restore.
    EXPECT_NE(tableRows(m_db->direct(), "QRXMA"), withCarol);
    Database keptDatabase(DatabaseSettings::sqliteFile(kept));
    EXPECT_EQ(tableRows(keptDatabase, "QRXMA"), withCarol);
}

// A backup that fails the check, or comes from a newer program, is refused
// before anything is replaced or kept.
TEST_F(Backup, RefusesABackupThatFailsTheCheckOrHasANewerSchema)
{
    struct Case {
        const char* name;
        QString damage;
        QString says;
    };
    // Each case damages a fresh backup with one statement: rights for GHOST, who is in no user
    // row; dropping QRXMD; or a schema row one past latestSchemaVersion(). If that were 7, the row
    // would hold 8 and the message would end "versions 1 to 7."
    const Case cases[] = {
        {"rights of a missing user",
         "INSERT INTO \"QRXMC\" (\"MC001\", \"MC002\", \"MC003\", \"MC004\") VALUES ('GHOST', 'DEMO', '*', "
         "'Y,Y,N,YYYYYYYYYYYY,YYYYYYY,YYYYYYY')",
         "does not pass the check: rights of GHOST in company DEMO for *: there is no such user"},
        {"a table gone", "DROP TABLE \"QRXMD\"", "does not pass the check: table QRXMD"},
        {"a newer schema",
         QStringLiteral("INSERT INTO \"QX_SCHEMA_VERSION\" (\"VERSION\", \"DESCRIPTION\", \"APPLIED\") VALUES "
                        "(%1, 'from a newer program', '2030-01-01')")
             .arg(latestSchemaVersion() + 1),
         QStringLiteral("holds schema version %1; this program restores versions 1 to %2.")
             .arg(latestSchemaVersion() + 1)
             .arg(latestSchemaVersion())},
    };
    // QRXMA and the file listing of the database's folder are the baselines: a refused restore
    // must neither change users nor leave a kept copy or any other new file beside the database.
    const QStringList users = tableRows(m_db->direct(), "QRXMA");
    const QDir folder = QFileInfo(m_db->settings().databaseName).absoluteDir();
    const QStringList files = folder.entryList(QDir::Files);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ++n gives each case its own file, damaged1.db to damaged3.db, so damage from one case
        // never reaches the next.
        const QString file = m_dir.filePath(QStringLiteral("damaged%1.db").arg(++n));
        ASSERT_EQ(admin({"backup", file}).exitCode, 0);
        {
            // The braces end damaged's lifetime before the restore starts, so the damaged file is
            // not also held open here.
            Database damaged(DatabaseSettings::sqliteFile(file));
            damaged.runAffected(c.damage);
        }
        const ProgramRun restore = admin({"restore", file});
        // Stdout is shown on failure because a restore that wrongly goes through reports there.
        EXPECT_EQ(restore.exitCode, 2) << restore.out.toStdString();
        EXPECT_TRUE(restore.err.contains(c.says)) << restore.err.toStdString();
        EXPECT_EQ(tableRows(m_db->direct(), "QRXMA"), users);
        EXPECT_EQ(folder.entryList(QDir::Files), files);
    }
}

TEST_F(Backup, RestoreIsRefusedWhileADaemonServesTheDatabase)
{
    const QString file = m_dir.filePath("copy.db");
    ASSERT_EQ(admin({"backup", file}).exitCode, 0);
    ASSERT_EQ(admin({"company", "add", "LATER", "Added after the backup"}).exitCode, 0);
    const QStringList current = companies();
    {
        // The daemon exists only inside this block, so the restore after the block runs with no
        // daemon.
        DaemonProcess daemon(m_config);
        ASSERT_NE(daemon.port(), 0) << daemon.log().toStdString();
        const ProgramRun refused = admin({"restore", file});
        EXPECT_EQ(refused.exitCode, 2);
        EXPECT_TRUE(refused.err.contains("is served by process")) << refused.err.toStdString();
        EXPECT_TRUE(refused.err.contains("stop the daemon before restoring")) << refused.err.toStdString();
        EXPECT_EQ(companies(), current);
        // terminate must return 0, so the daemon itself ends cleanly and not only the restore.
        EXPECT_EQ(daemon.terminate(), 0);
    }
    // With the daemon gone, the same restore goes through.
    const ProgramRun restore = admin({"restore", file});
    EXPECT_EQ(restore.exitCode, 0) << restore.err.toStdString();
    EXPECT_NE(companies(), current);
}

TEST_F(Backup, RestoreIsRefusedWhileAnyDaemonServesTheDatabase)
{
    const QString file = m_dir.filePath("copy.db");
    ASSERT_EQ(admin({"backup", file}).exitCode, 0);
    ASSERT_EQ(admin({"company", "add", "LATER", "Added after the backup"}).exitCode, 0);
    const QStringList current = companies();
    {
        // The first daemon holds the lock file; when it ends, the second
        // still serves the database.
        auto first = std::make_unique<DaemonProcess>(m_config);
        ASSERT_NE(first->port(), 0) << first->log().toStdString();
        DaemonProcess second(m_config);
        ASSERT_NE(second.port(), 0) << second.log().toStdString();
        // First is terminated and destroyed while second keeps running, so the refusal cannot rest
        // on the first daemon's lock file.
        EXPECT_EQ(first->terminate(), 0);
        first.reset();
        const ProgramRun refused = admin({"restore", file});
        EXPECT_EQ(refused.exitCode, 2);
        EXPECT_TRUE(refused.err.contains("stop the daemon before restoring")) << refused.err.toStdString();
        EXPECT_EQ(companies(), current);
        EXPECT_EQ(second.terminate(), 0);
    }
    const ProgramRun restore = admin({"restore", file});
    EXPECT_EQ(restore.exitCode, 0) << restore.err.toStdString();
    EXPECT_NE(companies(), current);
}

// Ten clients keep applying new rows through the daemon while the backup is
// taken: the backup restores to a database that passes the check and holds
// every row whose apply was acknowledged before the backup began.
TEST_F(Backup, TakenWhileTenClientsApplyHoldsEveryChangeAcknowledgedBefore)
{
    DaemonProcess daemon(m_config);
    ASSERT_NE(daemon.port(), 0) << daemon.log().toStdString();

    // Guards acknowledged and failureReasons, which the ten client threads append to and the main
    // thread reads.
    QMutex lock;
    QStringList acknowledged;
    QStringList failureReasons;  // under `lock`: a failed test says why
    // Ends the client loops early; otherwise each client runs up to 1000 applies.
    std::atomic_bool stop{false};
    std::atomic_int failures{0};
    // The atomic increment comes before the lock, so the wait below can see failures without
    // taking the mutex.
    const auto fail = [&](const QString& reason) {
        ++failures;
        QMutexLocker locked(&lock);
        failureReasons << reason;
    };
    std::vector<std::thread> clients;
    for (int c = 0; c < 10; ++c) {
        // c is captured by value because the loop variable changes before the thread reads it.
        clients.emplace_back([&, c] {
            try {
                RemoteClient client(QStringLiteral("127.0.0.1"), daemon.port());
                for (int i = 0; i < 1000 && !stop; ++i) {
                    // The number is the client index followed by the iteration padded to three
                    // digits: client 3 at iteration 7 gives "3007". Since i stays below 1000, no
                    // two clients make the same number.
                    const QString number = QStringLiteral("%1%2").arg(c).arg(i, 3, 10, QLatin1Char('0'));
                    const ApplyResult result =
                        client.apply("pvdMain", Delta{voucherSettingFields(), {newVoucherSetting(number)}});
                    // A failed apply is recorded and the client goes on, so one error does not
                    // stop its load.
                    if (!result.applied) {
                        fail(number + QStringLiteral(": ") +
                             (result.errors.isEmpty() ? QStringLiteral("not applied") : result.errors[0].message));
                        continue;
                    }
                    // Numbers are recorded only after apply reports applied, so acknowledged holds
                    // only acknowledged rows.
                    QMutexLocker locked(&lock);
                    acknowledged << number;
                }
            } catch (const std::exception& e) {
                fail(QString::fromUtf8(e.what()));
            }
        });
    }
    const auto acknowledgedCount = [&] {
        QMutexLocker locked(&lock);
        return acknowledged.size();
    };
    // The backup waits for at least 50 acknowledged rows, so it starts under load; a failure also
    // ends the wait.
    ASSERT_TRUE(eventually([&] { return acknowledgedCount() >= 50 || failures > 0; }));

    QStringList beforeBackup;
    {
        QMutexLocker locked(&lock);
        // The copy is taken before the backup starts, so each number in it was acknowledged before
        // the backup began; only these are required in the restored file.
        beforeBackup = acknowledged;
    }
    const QString file = m_dir.filePath("busy.db");
    const ProgramRun backup = admin({"backup", file});
    // Rows acknowledged while the backup ran are counted but not required, since they may fall on
    // either side of the copy.
    const int acknowledgedDuringBackup = acknowledgedCount() - int(beforeBackup.size());
    // Stop is set only after the backup returns, so the clients stay busy for all of it.
    stop = true;
    // All threads are joined before the asserts below can end the test.
    for (std::thread& client : clients) client.join();
    ASSERT_EQ(backup.exitCode, 0) << backup.err.toStdString();
    EXPECT_EQ(failures.load(), 0) << failureReasons.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(acknowledgedDuringBackup + int(beforeBackup.size()), 0);
    EXPECT_EQ(daemon.terminate(), 0);

    // Restored into a database of its own, which must pass the check.
    QTemporaryDir restoredDir;
    ASSERT_TRUE(restoredDir.isValid());
    // A separate folder and config give the restore a new database file, apart from the one the
    // daemon served.
    const DatabaseSettings restoredSettings = DatabaseSettings::sqliteFile(restoredDir.filePath("restored.db"));
    const QString restoredConfig = writeServerConfig(restoredSettings, restoredDir.path());
    const ProgramRun restore = runAdmin(restoredConfig, {"restore", file});
    ASSERT_EQ(restore.exitCode, 0) << restore.err.toStdString();
    const ProgramRun check = runAdmin(restoredConfig, {"check"});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString() << check.err.toStdString();

    Database restored(restoredSettings);
    QStringList missing;
    for (const QString& number : beforeBackup)
        if (!restored.selectValue("SELECT 1 FROM \"KPVMB\" WHERE \"MB001\" = '5A' AND \"MB002\" = ?", {number})
                 .isValid())
            missing << number;
    EXPECT_TRUE(missing.isEmpty()) << missing.join(' ').toStdString();
}

}  // namespace
