/*
 * Gives each suite test its own world. A database in a temporary directory, either an SQLite file
 * or a fresh PostgreSQL schema, is migrated and filled with demo data. The server class is
 * registered under its program id over that database, along with the suite classes, and a registry
 * file plus environment variables point into the same directory. TearDown undoes all of this in
 * reverse: it clears the current session, unregisters the classes, restores the saved variables,
 * reloads the registry and drops the schema. writeClientConfig may be called after SetUp to
 * replace the client's StagehandC.ini before the next work centre is made. The free helpers wrap
 * automation calls and turn an Empty answer into a comparable text.
 */
#include "SuiteTestSupport.h"

#include "admin/DemoData.h"
#include "core/SrvIS01S.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Registry.h"
#include "platform/wire/PasswordHash.h"
#include "schema/Migrations.h"
#include "suite/ProgIds.h"
#include "suite/SqlText.h"
#include "suite/SuiteRegistration.h"
#include "suite/SuiteSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace qx::suite::test {

namespace {

void writeText(const QString& path, const QString& text)
{
    QFile file(path);
    // An ASSERT here leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(text.toUtf8());
}

}  // namespace

std::string backendName(const ::testing::TestParamInfo<Backend>& info)
{
    return info.param == Backend::SQLite ? "SQLite" : "PostgreSQL";
}

bool SuiteTest::createDatabase()
{
    // For SQLite the database is the file server.db in the temporary directory, and it goes away
    // with that directory.
    if (backend() == Backend::SQLite) {
        m_settings = server::DatabaseSettings::sqliteFile(m_dir.filePath("server.db"));
    } else {
        const QString host = qEnvironmentVariable("QX_TEST_PG_HOST");
        // Returning false makes SetUp skip the test.
        if (host.isEmpty()) return false;
        // The counter is static, so successive tests in one process get schemas such as
        // suite_4242_1 and suite_4242_2.
        static int counter = 0;
        m_settings.dialect = server::SqlDialect::PostgreSQL;
        m_settings.host = host;
        m_settings.port = qEnvironmentVariableIntValue("QX_TEST_PG_PORT");
        m_settings.user = qEnvironmentVariable("QX_TEST_PG_USER");
        m_settings.databaseName = qEnvironmentVariable("QX_TEST_PG_DB");
        m_settings.schema = QStringLiteral("suite_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
        // This admin connection has no schema set, so it works before the test schema exists. Any
        // leftover schema of the same name is dropped first.
        server::DatabaseSettings admin = m_settings;
        admin.schema.clear();
        server::Database db(admin);
        db.runAffected(
            QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(server::quoteIdentifier(m_settings.schema)));
        db.runAffected(QStringLiteral("CREATE SCHEMA %1").arg(server::quoteIdentifier(m_settings.schema)));
    }
    m_direct = std::make_unique<server::Database>(m_settings);
    return true;
}

void SuiteTest::dropDatabase()
{
    // The direct connection is closed before its schema is dropped. Nothing more is needed for
    // SQLite.
    m_direct.reset();
    if (m_settings.dialect != server::SqlDialect::PostgreSQL || m_settings.schema.isEmpty()) return;
    server::DatabaseSettings admin = m_settings;
    admin.schema.clear();
    try {
        server::Database db(admin);
        db.runAffected(
            QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(server::quoteIdentifier(m_settings.schema)));
    } catch (const std::exception&) {
        // A schema left behind goes with the throw-away cluster.
    }
}

void SuiteTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    if (!createDatabase()) GTEST_SKIP() << "no PostgreSQL test cluster (scripts/pg-test-cluster.sh)";
    m_direct->migrate();
    // Demo logins are hashed with the minimum iteration count.
    server::loadDemoData(*m_direct, server::DemoOptions{qx::auth::kMinIterations});

    // The settings are copied into the factory, so each creation of the server program id makes a
    // new SrvIS01S on this test's database.
    const server::DatabaseSettings settings = m_settings;
    ClassRegistry::registerClass(QString::fromLatin1(kServerProgId),
                                 [settings] { return std::make_shared<server::SrvIS01S>(settings); });
    registerSuiteClasses();

    QDir(m_dir.path()).mkpath("client");
    const QString registry = m_dir.filePath("registry.ini");
    writeText(registry,
              QStringLiteral("[HKEY_LOCAL_MACHINE\\Software\\QRX\\Stagehand]\nClientPath=%1\n").arg(clientPath()));
    // The earlier values are saved here and put back in TearDown.
    m_oldRegistry = qgetenv("QX_REGISTRY");
    m_oldTemp = qgetenv("TMPDIR");
    m_oldServerConfig = qgetenv("QX_SERVER_CONFIG");
    qputenv("QX_REGISTRY", QFile::encodeName(registry));
    // The server keeps attachment files next to its configuration (PostgreSQL).
    writeText(m_dir.filePath("StagehandS.ini"), QStringLiteral("[DBE Setting]\nMainDBType=POSTGRESQL\n"));
    qputenv("QX_SERVER_CONFIG", QFile::encodeName(m_dir.filePath("StagehandS.ini")));
    qputenv("TMPDIR", QFile::encodeName(m_dir.filePath("tmp")));
    QDir(m_dir.path()).mkpath("tmp");
    // The registry is reloaded after QX_REGISTRY changes so that the new file is read.
    Registry::reload();
    // The default client uses code page 936 and a server on 127.0.0.1. Tests that need something
    // else rewrite this file.
    writeClientConfig(QStringLiteral("[CodePage]\nUICodePage=936\n[Server Information]\nComputerName=127.0.0.1\n"));
}

void SuiteTest::TearDown()
{
    // A skipped test stopped before anything was registered or any variable was changed, so there
    // is nothing to undo.
    if (IsSkipped()) return;
    // The session is cleared before the classes are unregistered.
    SuiteSession::makeCurrent(nullptr);
    ClassRegistry::unregisterClass(QString::fromLatin1(kServerProgId));
    for (const QString& id : suiteProgIds()) ClassRegistry::unregisterClass(id);
    qputenv("QX_REGISTRY", m_oldRegistry);
    qputenv("TMPDIR", m_oldTemp);
    qputenv("QX_SERVER_CONFIG", m_oldServerConfig);
    Registry::reload();
    dropDatabase();
}

QString SuiteTest::clientPath() const
{
    // The trailing slash lets file names be appended directly.
    return m_dir.filePath("client") + '/';
}

void SuiteTest::writeClientConfig(const QString& iniText)
{
    writeText(clientPath() + "StagehandC.ini", iniText);
}

Variant SuiteTest::connectedWorkCenter(const QString& user)
{
    const Variant centre = CreateOleObject(QString::fromLatin1(kWorkCenterProgId));
    // The centre logs in as the given user on company DEMO and database DEMO.
    call(centre, "Connect", {Variant::array({user, "DEMO", "DEMO"})});
    return centre;
}

Variant call(const Variant& object, const QString& member, VariantList args)
{
    return oleInvoke(object, member, std::move(args));
}

Variant prop(const Variant& object, const QString& name)
{
    return oleGet(object, name);
}

QStringList texts(const Variant& value)
{
    // Empty is reported as "(empty)" so that it compares and prints like any other list of texts.
    if (value.isEmpty()) return {QStringLiteral("(empty)")};
    return variantTexts(value);
}

}  // namespace qx::suite::test
