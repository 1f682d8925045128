// Backups of a PostgreSQL database with srvis01s-admin: pg_dump and
// pg_restore under the same rules as SQLite's backups (no file overwritten,
// the replaced schema kept, a backup that fails the check refused).

#include "ServiceTestSupport.h"
#include "server/ServerTestSupport.h"

#include <QFile>
#include <QRegularExpression>

using namespace qx;
using namespace qx::server;
using namespace qx::server::test;

namespace {

// Fixture for PostgreSQL backups. A restore keeps the old contents in a schema named after the
// test's own schema plus "_replaced_" and a timestamp, and TearDown removes those kept schemas.
class PostgresBackup : public ConfiguredServerTest {
protected:
    void TearDown() override
    {
        // Without a database there is nothing to drop.
        if (!m_db) return;
        // Drops every kept schema with CASCADE but leaves the test's own schema in place.
        for (const QString& schema : schemas())
            if (schema != m_db->settings().schema)
                server().runAffected(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(quoteIdentifier(schema)));
    }

    ProgramRun admin(const QStringList& arguments) { return runAdmin(m_config, arguments); }

    // A second connection with the schema setting cleared, made on first use and held in m_server.
    // Its queries name each schema explicitly, so it reaches kept schemas as well as the test's
    // own.
    Database& server()
    {
        if (!m_server) {
            DatabaseSettings plain = m_db->settings();
            plain.schema.clear();
            m_server = std::make_unique<Database>(plain);
        }
        return *m_server;
    }

    // The test's schema and those kept in its place (other tests run beside it).
    QStringList schemas()
    {
        // Only the test's own name, or a name starting with that name and "_replaced_", is listed.
        const QString own = m_db->settings().schema;
        QStringList names;
        for (const QVariantList& row :
             server().selectRows("SELECT schema_name FROM information_schema.schemata ORDER BY 1")) {
            const QString name = row[0].toString();
            if (name == own || name.startsWith(own + "_replaced_")) names << name;
        }
        return names;
    }

    // The MA001 values of QRXMA in the given schema, sorted; the schema name is quoted as an
    // identifier.
    QStringList users(const QString& schema)
    {
        QStringList ids;
        for (const QVariantList& row : server().selectRows(
                 QStringLiteral("SELECT \"MA001\" FROM %1.\"QRXMA\" ORDER BY 1").arg(quoteIdentifier(schema))))
            ids << row[0].toString();
        return ids;
    }

    std::unique_ptr<Database> m_server;
};

TEST_P(PostgresBackup, RestoreBringsBackTheBackupAndKeepsTheReplacedSchema)
{
    const QString file = m_dir.filePath("stagehand.dump");
    // The backup is taken before CAROL is added, so the restore must remove CAROL from the live
    // schema.
    const ProgramRun backup = admin({"backup", file});
    ASSERT_EQ(backup.exitCode, 0) << backup.err.toStdString();
    ASSERT_TRUE(QFile::exists(file));
    ASSERT_EQ(admin({"user", "add", "CAROL", "Carol", "G02", "--password", "carol's secret"}).exitCode, 0);
    const QString schema = m_db->settings().schema;
    ASSERT_EQ(users(schema), QStringList({"ADMIN", "CAROL", "CLERK"}));

    const ProgramRun restore = admin({"restore", file});
    ASSERT_EQ(restore.exitCode, 0) << restore.err.toStdString();
    EXPECT_EQ(users(schema), QStringList({"ADMIN", "CLERK"}));
    // The kept schema's name: the test's schema, "_replaced_", eight digits, an underscore and six
    // digits.
    static const QRegularExpression said("The database as it was is kept in schema (\\S+_replaced_\\d{8}_\\d{6})\\.");
    const QRegularExpressionMatch match = said.match(restore.out);
    ASSERT_TRUE(match.hasMatch()) << restore.out.toStdString();
    // The kept schema holds the state just before the restore, CAROL included.
    EXPECT_EQ(users(match.captured(1)), QStringList({"ADMIN", "CAROL", "CLERK"}));
    EXPECT_EQ(admin({"check"}).exitCode, 0);

    // Backing up to an existing file is refused with exit code 2.
    const ProgramRun overwrite = admin({"backup", file});
    EXPECT_EQ(overwrite.exitCode, 2);
    EXPECT_TRUE(overwrite.err.contains("exists already")) << overwrite.err.toStdString();
}

// A backup taken of a database that fails the check, or of a newer
// program's, is refused after it was tried: the schema as it was is back
// and nothing else is left.
TEST_P(PostgresBackup, RefusesABackupThatFailsTheCheckOrHasANewerSchema)
{
    // Each case pairs damage, run before the backup, with a repair run right after it. Only the
    // dump holds the fault, and the live database passes the check.
    struct Case {
        const char* name;
        QString damage;
        QString repair;
        QString says;
    };
    const Case cases[] = {
        {"rights of a missing user",
         "INSERT INTO \"QRXMC\" (\"MC001\", \"MC002\", \"MC003\", \"MC004\") VALUES ('GHOST', 'DEMO', '*', "
         "'Y,Y,N,YYYYYYYYYYYY,YYYYYYY,YYYYYYY')",
         "DELETE FROM \"QRXMC\" WHERE \"MC001\" = 'GHOST'",
         "does not pass the check: rights of GHOST in company DEMO for *: there is no such user"},
        {"a newer schema",
         QStringLiteral("INSERT INTO \"QX_SCHEMA_VERSION\" (\"VERSION\", \"DESCRIPTION\", \"APPLIED\") VALUES "
                        "(%1, 'from a newer program', '2030-01-01')")
             .arg(latestSchemaVersion() + 1),
         QStringLiteral("DELETE FROM \"QX_SCHEMA_VERSION\" WHERE \"VERSION\" = %1").arg(latestSchemaVersion() + 1),
         QStringLiteral("holds schema version %1; this program restores versions 1 to %2")
             .arg(latestSchemaVersion() + 1)
             .arg(latestSchemaVersion())},
    };
    // n numbers the dump files so that each case writes a new file; backup never writes over an
    // existing one.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = m_dir.filePath(QStringLiteral("damaged%1.dump").arg(++n));
        direct().runAffected(c.damage);
        ASSERT_EQ(admin({"backup", file}).exitCode, 0);
        direct().runAffected(c.repair);
        // Taken after the repair and before the restore. A refused restore must leave both
        // unchanged: no kept schema left behind, and the rights rows as they were.
        const QStringList before = schemas();
        const QStringList rights = tableRows(direct(), "QRXMC");

        const ProgramRun restore = admin({"restore", file});
        EXPECT_EQ(restore.exitCode, 2) << restore.out.toStdString();
        EXPECT_TRUE(restore.err.contains(c.says)) << restore.err.toStdString();
        EXPECT_EQ(schemas(), before);
        EXPECT_EQ(tableRows(direct(), "QRXMC"), rights);
        EXPECT_EQ(admin({"check"}).exitCode, 0);
    }
    // A text file that pg_restore cannot read as a dump.
    QFile text(m_dir.filePath("not.dump"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a dump");
    text.close();
    const ProgramRun notDump = admin({"restore", text.fileName()});
    EXPECT_EQ(notDump.exitCode, 2);
    EXPECT_TRUE(notDump.err.contains("is not a backup of a schema that pg_restore reads")) << notDump.err.toStdString();
}

// Only the PostgreSQL instance exists, since pg_dump and pg_restore serve this backend alone.
INSTANTIATE_TEST_SUITE_P(Backends, PostgresBackup, ::testing::Values(Backend::PostgreSQL), backendName);

}  // namespace
