// srvis01s-admin makes a database only when asked to: a mistyped
// configuration or database name is refused, naming it, and leaves nothing
// behind.

#include "ServiceTestSupport.h"
#include "server/ServerTestSupport.h"

#include <QDir>
#include <QFileInfo>

using namespace qx;
using namespace qx::server;
using namespace qx::server::test;

namespace {

// The admin program is run from the directory of the test executables.
QString adminProgram()
{
    return programDir() + QStringLiteral("/srvis01s-admin");
}

// The password is given with --password, so the command reads nothing from standard input.
const QStringList kUserAdd = {"user", "add", "DAVE", "Dave", "G01", "--password", "dave's secret"};

TEST(AdminDatabaseChoice, AMissingConfigurationIsRefusedByEveryCommand)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString mistyped = dir.filePath("StagehandS.in");
    // Commands that write and commands that only read, init --create among them, must all fail
    // before touching anything.
    for (const QStringList& command : {QStringList{"init"}, QStringList{"init", "--create"}, kUserAdd,
                                       QStringList{"check"}, QStringList{"migrate"}}) {
        SCOPED_TRACE(command.join(' ').toStdString());
        const ProgramRun run = runAdmin(mistyped, command);
        // Exit code 2 is the refusal code throughout these tests.
        EXPECT_EQ(run.exitCode, 2) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains("The server configuration " + mistyped + " does not exist."))
            << run.err.toStdString();
        // The temporary directory stays empty: neither a configuration nor a database file is
        // created.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
    }
}

TEST(AdminDatabaseChoice, AMissingSQLiteFileIsMadeOnlyByInitCreate)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("Mistyped.db");
    // The configuration names a SQLite file that does not exist yet.
    const QString config = writeServerConfig(DatabaseSettings::sqliteFile(file), dir.path());
    for (const QStringList& command : {QStringList{"init"}, QStringList{"init", "--demo"}, QStringList{"migrate"},
                                       kUserAdd, QStringList{"check"}, QStringList{"backup", dir.filePath("b.db")}}) {
        SCOPED_TRACE(command.join(' ').toStdString());
        const ProgramRun run = runAdmin(config, command);
        EXPECT_EQ(run.exitCode, 2) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains("No such database: " + file)) << run.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(file));
    }
    // Only init --create makes the file; the commands refused above then succeed on it.
    const ProgramRun created = runAdmin(config, {"init", "--create"});
    ASSERT_EQ(created.exitCode, 0) << created.err.toStdString();
    EXPECT_TRUE(QFileInfo(file).isFile());
    EXPECT_EQ(runAdmin(config, kUserAdd).exitCode, 0);
    EXPECT_EQ(runAdmin(config, {"check"}).exitCode, 0);
}

// Naming the file with --database is the other explicit way to make one;
// an existing file named so is only upgraded.
TEST(AdminDatabaseChoice, ANamedDatabaseFileThatIsNotThereYetIsMadeByInit)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("New.db");
    // Without a configuration, --database names the file directly; check refuses a missing file
    // and does not create it.
    const ProgramRun refused = runProgram(adminProgram(), {"--database", file, "check"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_FALSE(QFileInfo::exists(file));
    // init with no --create makes a file named this way and brings it to the latest schema
    // version, which it reports.
    const ProgramRun created = runProgram(adminProgram(), {"--database", file, "init"});
    ASSERT_EQ(created.exitCode, 0) << created.err.toStdString();
    EXPECT_TRUE(created.out.contains(QStringLiteral("Schema version %1").arg(latestSchemaVersion())))
        << created.out.toStdString();
    EXPECT_EQ(runProgram(adminProgram(), {"--database", file, "check"}).exitCode, 0);
}

class AdminOnEmptyDatabase : public ::testing::TestWithParam<Backend> {};

// A database without the server's tables (a new PostgreSQL schema, an empty
// SQLite file) gets them only with init --create.
TEST_P(AdminOnEmptyDatabase, TablesAreCreatedOnlyWhenAskedFor)
{
    // The PostgreSQL case is skipped when no test cluster settings are found.
    if (GetParam() == Backend::PostgreSQL && !postgresSettings({}))
        GTEST_SKIP() << "No PostgreSQL test cluster (scripts/pg-test-cluster.sh start).";
    std::unique_ptr<TestDatabase> db = TestDatabase::createEmpty(GetParam());
    ASSERT_TRUE(db);
    // Schema version 0 means none of the server's tables exist yet.
    ASSERT_EQ(db->direct().schemaVersion(), 0);  // an SQLite file is made on opening
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString config = writeServerConfig(db->settings(), dir.path());
    // Each of these commands must refuse with the hint to use init --create and leave the schema
    // at 0.
    for (const QStringList& command : {QStringList{"init"}, QStringList{"init", "--demo"}, QStringList{"migrate"}}) {
        SCOPED_TRACE(command.join(' ').toStdString());
        const ProgramRun run = runAdmin(config, command);
        EXPECT_EQ(run.exitCode, 2) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains("holds no tables of this server; srvis01s-admin init --create creates them"))
            << run.err.toStdString();
        EXPECT_EQ(db->direct().schemaVersion(), 0);
    }
    // user add need only exit nonzero here, but must not create the schema.
    const ProgramRun refused = runAdmin(config, kUserAdd);
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_EQ(db->direct().schemaVersion(), 0);

    // --demo combined with --create creates the tables at the latest version.
    const ProgramRun created = runAdmin(config, {"init", "--create", "--demo"});
    ASSERT_EQ(created.exitCode, 0) << created.err.toStdString();
    EXPECT_EQ(db->direct().schemaVersion(), latestSchemaVersion());
    EXPECT_EQ(runAdmin(config, {"check"}).exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, AdminOnEmptyDatabase, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         backendName);

}  // namespace
