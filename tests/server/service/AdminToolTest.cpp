// srvis01s-admin run as a program, on SQLite and on PostgreSQL: every
// command, and every refusal leaving the system tables as they were.

#include "ServiceTestSupport.h"
#include "server/ServerTestSupport.h"

#include "core/UserCredentialStore.h"
#include "platform/wire/PasswordHash.h"

#include <QFile>

using namespace qx;
using namespace qx::server;
using namespace qx::server::test;

namespace {

class AdminTool : public ConfiguredServerTest {
protected:
    ProgramRun admin(const QStringList& arguments, const QByteArray& input = {})
    {
        return runAdmin(m_config, arguments, input);
    }

    // The rows of every table the commands write.
    QStringList systemTables()
    {
        return tableRows(direct(), "QRXMA") + tableRows(direct(), "QRXMB") + tableRows(direct(), "QRXMC");
    }

    bool passwordWorks(const QString& user, const QString& password)
    {
        const std::optional<QString> hash = UserCredentialStore(m_db->settings()).storedHash(user);
        return hash && auth::verifyPassword(password, *hash);
    }
};

TEST_P(AdminTool, AddsAndListsCompanies)
{
    const ProgramRun added = admin({"company", "add", "ACME", "Acme 有限公司", "--company-database", "ACMEDB"});
    ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    EXPECT_TRUE(added.out.contains("Company ACME added.")) << added.out.toStdString();
    ASSERT_EQ(admin({"company", "add", "NEWCO", "New Co"}).exitCode, 0);

    const ProgramRun listed = admin({"company", "list"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    EXPECT_EQ(listed.out.split('\n', Qt::SkipEmptyParts),
              QStringList({"ACME\tAcme 有限公司\tACMEDB\tactive", "DEMO\t示范电子股份有限公司\tDEMO\tactive",
                           "NEWCO\tNew Co\tNEWCO\tactive"}));
}

TEST_P(AdminTool, AddsUsersWhoCanLogInUntilDisabled)
{
    const ProgramRun added = admin({"user", "add", "BOB", "Bob Li", "G03"}, "bob's pw\n");
    ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    EXPECT_TRUE(passwordWorks("BOB", "bob's pw"));
    EXPECT_FALSE(passwordWorks("BOB", "other"));
    ASSERT_EQ(admin({"user", "add", "EVE", "Eve", "G03", "--password", "eve pw"}).exitCode, 0);
    EXPECT_TRUE(passwordWorks("EVE", "eve pw"));

    const ProgramRun disabled = admin({"user", "disable", "BOB"});
    ASSERT_EQ(disabled.exitCode, 0) << disabled.err.toStdString();
    EXPECT_FALSE(passwordWorks("BOB", "bob's pw"));
    EXPECT_EQ(admin({"user", "list"}).out.split('\n', Qt::SkipEmptyParts),
              QStringList({"ADMIN\t系统管理员\tG01\tenabled", "BOB\tBob Li\tG03\tdisabled",
                           "CLERK\t会计员\tG02\tenabled", "EVE\tEve\tG03\tenabled"}));

    ASSERT_EQ(admin({"user", "enable", "BOB"}).exitCode, 0);
    EXPECT_TRUE(passwordWorks("BOB", "bob's pw"));
}

TEST_P(AdminTool, SetsAndReplacesTheRightsTheScreenReads)
{
    ASSERT_EQ(admin({"user", "add", "BOB", "Bob", "G03", "--password", "pw"}).exitCode, 0);
    const auto stored = [&](const QString& program) {
        return direct()
            .selectValue(
                "SELECT \"MC004\" FROM \"QRXMC\" WHERE \"MC001\" = 'BOB' AND \"MC002\" = 'DEMO' AND "
                "\"MC003\" = ?",
                {program})
            .toString();
    };
    const ProgramRun set = admin({"rights", "set", "BOB", "DEMO", "KPVI42", "Y,N,Y,NYNNNYRRYNNN,NYNNNYN,NNNNNYN"});
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    EXPECT_EQ(stored("KPVI42"), "Y,N,Y,NYNNNYRRYNNN,NYNNNYN,NNNNNYN");

    ASSERT_EQ(admin({"rights", "set", "BOB", "DEMO", "KPVI42", "Y,Y,N,YYYYYYYYYYYY,YYYYYYY,YYYYYYY"}).exitCode, 0);
    EXPECT_EQ(stored("KPVI42"), "Y,Y,N,YYYYYYYYYYYY,YYYYYYY,YYYYYYY");
    ASSERT_EQ(admin({"rights", "set", "BOB", "DEMO", "*", "Y,N,N,NNNNNNNNNNNN,NNNNNNN,NNNNNNN"}).exitCode, 0);
    EXPECT_EQ(stored("*"), "Y,N,N,NNNNNNNNNNNN,NNNNNNN,NNNNNNN");
    EXPECT_EQ(direct().selectValue("SELECT COUNT(*) FROM \"QRXMC\" WHERE \"MC001\" = 'BOB'").toInt(), 2);
}

TEST_P(AdminTool, RefusesBadInputAndChangesNothing)
{
    struct Refusal {
        QStringList arguments;
        QByteArray input;
        QString says;
    };
    const QString rightsText = "Y,Y,N,YYYYYYYYYYYY,YYYYYYY,YYYYYYY";
    const Refusal refusals[] = {
        {{"company", "add", "DEMO", "Again"}, {}, "The company DEMO exists already."},
        {{"company", "add", "BAD CODE", "Name"}, {}, "The company code \"BAD CODE\" is not usable"},
        {{"company", "add", "ELEVENCHARS", "Name"}, {}, "The company code \"ELEVENCHARS\" is not usable"},
        {{"company", "add", "X1", "  "}, {}, "The company name \"  \" is not usable"},
        {{"company", "add", "X1", "two\nlines"}, {}, "is not usable: 1 to 60 characters on one line"},
        {{"company", "add", "X1"}, {}, "Use: company add CODE NAME"},
        {{"company", "remove", "DEMO"}, {}, "Use: company add CODE NAME"},
        {{"user", "add", "ADMIN", "Again", "G01", "--password", "pw"}, {}, "The user ADMIN exists already."},
        {{"user", "add", "BOB", "Bob", "G03"}, "\n", "An empty password is not accepted."},
        {{"user", "add", "B'OB", "Bob", "G03", "--password", "pw"}, {}, "The user ID \"B'OB\" is not usable"},
        {{"user", "add", "BOB", "Bob", "G 3", "--password", "pw"}, {}, "The user group \"G 3\" is not usable"},
        {{"user", "disable", "NOBODY"}, {}, "There is no user NOBODY."},
        {{"user", "enable"}, {}, "Use: user add USER NAME GROUP"},
        {{"rights", "set", "CLERK", "DEMO", "KPVI42", "Y,Y"}, {}, "has not the shape"},
        {{"rights", "set", "CLERK", "DEMO", "KPVI42", "Y,Y,N,RYYYYYYYYYYY,YYYYYYY,YYYYYYY"}, {}, "has not the shape"},
        {{"rights", "set", "CLERK", "DEMO", "KPVI42", "y,Y,N,YYYYYYYYYYYY,YYYYYYY,YYYYYYY"}, {}, "has not the shape"},
        {{"rights", "set", "NOBODY", "DEMO", "KPVI42", rightsText}, {}, "There is no user NOBODY."},
        {{"rights", "set", "CLERK", "NOCO", "KPVI42", rightsText}, {}, "There is no company NOCO."},
        {{"rights", "set", "CLERK", "DEMO", "KP;VI", rightsText}, {}, "The program code (or *) \"KP;VI\""},
        {{"rights", "get", "CLERK"}, {}, "Use: rights set USER COMPANY PROGRAM TEXT"},
        {{"frobnicate"}, {}, "Unknown command \"frobnicate\""},
    };
    const QStringList before = systemTables();
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.arguments.join(' ').toStdString());
        const ProgramRun run = admin(r.arguments, r.input);
        EXPECT_EQ(run.exitCode, 2) << run.out.toStdString() << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(r.says)) << run.err.toStdString();
        EXPECT_EQ(systemTables(), before);
    }
}

TEST_P(AdminTool, ChecksTheDatabaseAndItsSchemaVersion)
{
    const ProgramRun checked = admin({"check"});
    EXPECT_EQ(checked.exitCode, 0) << checked.err.toStdString();
    EXPECT_TRUE(checked.out.contains(QStringLiteral("schema version %1 (program %1)").arg(latestSchemaVersion())))
        << checked.out.toStdString();
    EXPECT_TRUE(checked.out.contains("integrity ok")) << checked.out.toStdString();

    // A table gone is a fault the check finds.
    direct().runAffected("DROP TABLE \"QRXMD\"");
    const ProgramRun broken = admin({"check"});
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_TRUE(broken.err.contains("QRXMD")) << broken.err.toStdString();
}

// Backups of PostgreSQL are pg_dump's work: both commands say so and do nothing.
TEST_P(AdminTool, BackupAndRestoreNamePgDumpForPostgreSQL)
{
    if (GetParam() != Backend::PostgreSQL) GTEST_SKIP() << "PostgreSQL only";
    const QString file = m_dir.filePath("backup.db");
    for (const char* command : {"backup", "restore"}) {
        const ProgramRun run = admin({command, file});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains("pg_dump")) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(file));
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, AdminTool, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

}  // namespace
