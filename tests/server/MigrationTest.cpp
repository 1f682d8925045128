// A database of an earlier schema version is brought up to date without
// losing its rows.

#include "ServerTestSupport.h"

#include "schema/Migrations.h"

using namespace qx;
using namespace qx::server;
using namespace qx::server::test;

namespace {

class Migration : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        if (GetParam() == Backend::PostgreSQL && !postgresSettings({}))
            GTEST_SKIP() << "No PostgreSQL test cluster (scripts/pg-test-cluster.sh start).";
        m_db = TestDatabase::createEmpty(GetParam());
        ASSERT_TRUE(m_db);
    }

    // The tables of the first version only, as a database made then has them.
    void createVersion1()
    {
        const SqlDialect dialect = m_db->settings().dialect;
        Database& db = m_db->direct();
        db.runAffected(
            "CREATE TABLE \"QX_SCHEMA_VERSION\" (\"VERSION\" INTEGER NOT NULL PRIMARY KEY, "
            "\"DESCRIPTION\" TEXT NOT NULL, \"APPLIED\" TEXT NOT NULL)");
        for (const SchemaStep& step : schemaVersion1Steps())
            for (const QString& ddl : ddlForStep(step, dialect)) db.runAffected(ddl);
        db.runAffected("INSERT INTO \"QX_SCHEMA_VERSION\" VALUES (1, 'first', '')");
    }

    std::unique_ptr<TestDatabase> m_db;
};

TEST_P(Migration, AnEarlierDatabaseGainsTheNewTablesAndKeepsItsRows)
{
    createVersion1();
    Database& db = m_db->direct();
    db.runAffected(
        "INSERT INTO \"KPVMB\" (\"COMPANY\", \"MB001\", \"MB002\", \"MB020\", \"MB019\") "
        "VALUES ('DEMO', '5A', '5101', '5', '旧的设置')");
    ASSERT_EQ(db.schemaVersion(), 1);
    EXPECT_THROW(db.requireCurrentSchema(), DatabaseError);

    db.migrate();
    EXPECT_EQ(db.schemaVersion(), latestSchemaVersion());
    EXPECT_NO_THROW(db.requireCurrentSchema());
    EXPECT_EQ(db.selectValue("SELECT \"MB019\" FROM \"KPVMB\" WHERE \"MB002\" = '5101'").toString(),
              QString("旧的设置"));
    for (const char* table : {"COPMA", "PURMA", "INVMB", "INVMH", "CMSMV"}) {
        SCOPED_TRACE(table);
        ASSERT_TRUE(currentSchema().table(table));
        EXPECT_EQ(db.selectValue(QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoteIdentifier(table))).toInt(), 0);
    }
    // The new tables hold company data like the others.
    db.runAffected("INSERT INTO \"COPMA\" (\"COMPANY\", \"MA001\", \"MA002\") VALUES ('DEMO', 'C9', '新客户')");
    EXPECT_THROW(
        db.runAffected("INSERT INTO \"COPMA\" (\"COMPANY\", \"MA001\", \"MA002\") VALUES ('DEMO', 'C9', '重复')"),
        DatabaseError);
    db.runAffected("INSERT INTO \"COPMA\" (\"COMPANY\", \"MA001\", \"MA002\") VALUES ('OTHER', 'C9', '他公司')");
}

INSTANTIATE_TEST_SUITE_P(Backends, Migration, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

}  // namespace
