// The same rendered statements as on SQLite, on a private PostgreSQL server.

#include "ExecutionCases.h"
#include "PostgresServer.h"

using namespace sqltest;

namespace {

// One server for all checks: starting a cluster takes seconds.
TEST(PostgresExecution, RenderedStatementsBehaveAsOnSqlite)
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        GTEST_SKIP() << "the Qt PostgreSQL driver is missing";
    PostgresServer server;
    if (!server.available()) GTEST_SKIP() << server.reason().toStdString();

    const QString name = QStringLiteral("sql-grammar-postgres");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(server.socketDirectory());
        db.setPort(server.port());
        db.setUserName(server.user());
        db.setDatabaseName(QStringLiteral("postgres"));
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();

        ExecutionDatabase database(db, qx::sql::Dialect::PostgreSQL);
        database.createTables();
        database.insertRows();
        checkConditions(database);
        checkOrders(database);
        checkTopSelect(database);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

}  // namespace
