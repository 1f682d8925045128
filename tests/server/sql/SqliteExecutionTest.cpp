// Rendered SQL executed on an in-memory SQLite database through Qt SQL.

#include "ExecutionCases.h"

using namespace sqltest;

namespace {

// SetUp opens a new in-memory database for each test, so every test starts from freshly created
// tables and rows.
class SqliteExecution : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName());
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        m_database = std::make_unique<ExecutionDatabase>(db, qx::sql::Dialect::SQLite);
        m_database->createTables();
        m_database->insertRows();
    }

    void TearDown() override
    {
        // The ExecutionDatabase is destroyed before its connection is closed and removed.
        m_database.reset();
        // Passing false fetches the connection without opening it again just to close it.
        QSqlDatabase::database(connectionName(), false).close();
        QSqlDatabase::removeDatabase(connectionName());
    }

    // A single fixed name is reusable because TearDown removes the connection before the next
    // SetUp adds it.
    static QString connectionName() { return QStringLiteral("sql-grammar-sqlite"); }

    std::unique_ptr<ExecutionDatabase> m_database;
};

TEST_F(SqliteExecution, ConditionsSelectTheExpectedRows)
{
    checkConditions(*m_database);
}
TEST_F(SqliteExecution, OrdersSortLikeSqlServer)
{
    checkOrders(*m_database);
}
TEST_F(SqliteExecution, TopBecomesLimit)
{
    checkTopSelect(*m_database);
}

}  // namespace
