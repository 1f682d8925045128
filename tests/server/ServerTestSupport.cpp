/*
 * Builds a throwaway database for each test and drives server objects against it by member name.
 * TestDatabase::createEmpty gives either an SQLite file in a temporary folder or a schema of its
 * own in the PostgreSQL test cluster. createWithDemo migrates that database and loads the demo
 * data, and the destructor drops the PostgreSQL schema again. ServerTest::SetUp makes one such
 * database per test, newServer and loggedIn open SrvIS01S objects on its settings, and call,
 * openProvider, nextPacket and applyDelta send members through invoke.
 */
#include "ServerTestSupport.h"

#include "admin/DemoData.h"
#include "platform/wire/PasswordHash.h"
#include "schema/Migrations.h"

#include <QAtomicInt>
#include <QCoreApplication>

namespace qx::server::test {

namespace {
// Shared by every createEmpty call in the process; with the process id it keeps schema names
// apart, e.g. process 4242 gets t_4242_0, then t_4242_1.
QAtomicInt g_schemaCounter;

void ensureApplication()
{
    // QCoreApplication keeps argc and argv by reference, so they must outlive it, which statics
    // do; the application is made once and left for the life of the process.
    static int argc = 1;
    static char name[] = "server_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}
}  // namespace

std::string backendName(const ::testing::TestParamInfo<Backend>& info)
{
    return info.param == Backend::SQLite ? "SQLite" : "PostgreSQL";
}

std::optional<DatabaseSettings> postgresSettings(const QString& schema)
{
    const QString host = qEnvironmentVariable("QX_TEST_PG_HOST");
    if (host.isEmpty()) return std::nullopt;
    DatabaseSettings s;
    s.dialect = SqlDialect::PostgreSQL;
    s.host = host;
    s.port = qEnvironmentVariableIntValue("QX_TEST_PG_PORT");
    s.user = qEnvironmentVariable("QX_TEST_PG_USER");
    s.databaseName = qEnvironmentVariable("QX_TEST_PG_DB");
    s.schema = schema;
    return s;
}

std::unique_ptr<TestDatabase> TestDatabase::createEmpty(Backend backend)
{
    ensureApplication();
    std::unique_ptr<TestDatabase> db(new TestDatabase);
    if (backend == Backend::SQLite) {
        // The temporary folder could not be made, which is reported like an unavailable backend.
        if (!db->m_dir.isValid()) return nullptr;
        db->m_settings = DatabaseSettings::sqliteFile(db->m_dir.filePath("server.db"));
    } else {
        const QString schema = QStringLiteral("t_%1_%2")
                                   .arg(QCoreApplication::applicationPid())
                                   .arg(g_schemaCounter.fetchAndAddRelaxed(1));
        std::optional<DatabaseSettings> pg = postgresSettings(schema);
        if (!pg) return nullptr;
        db->m_settings = *pg;
        // Drops before creating, so a schema left over under the same name does not make CREATE
        // SCHEMA fail.
        Database admin(*pg);
        admin.runAffected(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(quoteIdentifier(schema)));
        admin.runAffected(QStringLiteral("CREATE SCHEMA %1").arg(quoteIdentifier(schema)));
    }
    db->m_direct = std::make_unique<Database>(db->m_settings);
    return db;
}

std::unique_ptr<TestDatabase> TestDatabase::createWithDemo(Backend backend)
{
    std::unique_ptr<TestDatabase> db = createEmpty(backend);
    if (!db) return nullptr;
    db->direct().migrate();
    loadDemoData(db->direct(), DemoOptions{qx::auth::kMinIterations});
    return db;
}

TestDatabase::~TestDatabase()
{
    // The test's own connection is closed before the drop, so no connection of this object is
    // still on the schema.
    m_direct.reset();
    if (m_settings.dialect == SqlDialect::PostgreSQL && !m_settings.schema.isEmpty()) {
        DatabaseSettings admin = m_settings;
        // Connects without the schema, since that schema is the one about to go.
        admin.schema.clear();
        try {
            Database db(admin);
            // A failed drop is swallowed: a destructor that throws would end the process, and only
            // a leftover schema is lost.
            db.runAffected(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(quoteIdentifier(m_settings.schema)));
        } catch (const DatabaseError&) {}
    }
}

void ServerTest::SetUp()
{
    // Checked before any database is made, so a run without the cluster skips instead of failing.
    if (GetParam() == Backend::PostgreSQL && !postgresSettings({}))
        GTEST_SKIP() << "No PostgreSQL test cluster: QX_TEST_PG_HOST is not set (scripts/pg-test-cluster.sh start).";
    m_db = TestDatabase::createWithDemo(GetParam());
    ASSERT_TRUE(m_db) << "no test database";
}

std::shared_ptr<SrvIS01S> ServerTest::newServer()
{
    return std::make_shared<SrvIS01S>(m_db->settings());
}

std::shared_ptr<SrvIS01S> ServerTest::loggedIn(const QString& user)
{
    auto server = newServer();
    // EXPECT rather than ASSERT: a failed login is reported, and the server is still returned.
    EXPECT_EQ(call(server, "Connect", {loginArray(user)}).toInt(), 0) << "login of " << user.toStdString();
    return server;
}

Variant call(const std::shared_ptr<SrvIS01S>& server, const QString& member, VariantList args)
{
    return server->invoke(member, args);
}

Variant loginArray(const QString& user, const QString& company, const QString& third, const QString& program)
{
    // Positional order: program first, then user, company and third, then the flags true and
    // false.
    return Variant::array({program, user, company, third, true, false});
}

DataPacket openProvider(const std::shared_ptr<SrvIS01S>& server, const QString& provider, const QString& condition,
                        const QString& order, int count)
{
    // The reply of AS_DataRequest is not looked at; AS_GetRecords with true gives the first
    // packet, while nextPacket asks with false.
    call(server, "AS_DataRequest", {provider, Variant::array({condition, order})});
    return DataPacket::fromVariant(call(server, "AS_GetRecords", {provider, count, true}));
}

DataPacket nextPacket(const std::shared_ptr<SrvIS01S>& server, const QString& provider, int count)
{
    return DataPacket::fromVariant(call(server, "AS_GetRecords", {provider, count, false}));
}

ApplyResult applyDelta(const std::shared_ptr<SrvIS01S>& server, const QString& provider, const Delta& delta,
                       int maxErrors)
{
    return ApplyResult::fromVariant(call(server, "AS_ApplyUpdates", {provider, delta.toVariant(), maxErrors}));
}

QStringList column(const DataPacket& packet, const QString& field)
{
    QStringList values;
    const int i = packet.fieldIndex(field);
    // A field the packet lacks gives "<no field>" for every row, so the list still has one entry
    // per row.
    for (const VariantList& row : packet.rows) values << (i < 0 ? QString("<no field>") : varToStr(row[i]));
    return values;
}

QList<FieldDef> keyNoteAndFlagFields()
{
    return {FieldDef{"MB001", FieldType::String, 2, true, false, true},
            FieldDef{"MB002", FieldType::String, 4, true, false, true},
            FieldDef{"MB020", FieldType::String, 1, true, false, true}, FieldDef{"MB019", FieldType::String, 255},
            FieldDef{"FLAG", FieldType::Float}};
}

QStringList tableRows(Database& db, const QString& tableName)
{
    // Precondition: the name is a table of currentSchema, since the result is used without a null
    // check.
    const TableDef* table = currentSchema().table(tableName);
    QStringList columns;
    for (const ColumnDef& c : table->columns) columns << quoteIdentifier(c.name);
    QStringList key;
    for (const QString& k : table->primaryKey) key << quoteIdentifier(k);
    QStringList rows;
    // Ordered by the primary key, so two fingerprints compare equal whatever order the rows were
    // written in; the cells of a row are joined with '|'.
    for (const QVariantList& row :
         db.selectRows(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                           .arg(columns.join(", "), quoteIdentifier(table->name), key.join(", ")))) {
        QStringList cells;
        for (const QVariant& v : row) cells << v.toString();
        rows << cells.join('|');
    }
    return rows;
}

}  // namespace qx::server::test
