// A short condition that would hold a core for hours, sent over TCP: the
// grammar bounds the tables one text may name, a statement that still runs
// too long is stopped with a clear message, and a statement whose client
// has gone is stopped at once.

#include "RawSession.h"
#include "RealServerDaemon.h"
#include "server/ServerTestSupport.h"

#include "platform/wire/SocketConnection.h"
#include "sql/SqlGrammar.h"

using namespace qx;
using namespace qx::server;
using namespace qx::server::test;
using namespace qx::wire;

namespace {

// SELECT COUNT(*) over `tables` self-joined accounts: every row combination
// is counted, so nothing ends it early.
QString crossJoinCondition(int tables)
{
    QString from = QStringLiteral("ACTMA t0");
    for (int i = 1; i < tables; ++i)
        from += QStringLiteral(" INNER JOIN ACTMA t%1 ON t%1.MA001 <> t%2.MA002").arg(i).arg(i - 1);
    return QStringLiteral("(SELECT COUNT(*) FROM %1) < 0").arg(from);
}

class StatementLimits : public ServedOverTcp {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Enough accounts that six of them joined take hours.
        direct().begin();
        for (int i = 0; i < 120; ++i)
            direct().runAffected("INSERT INTO \"ACTMA\" (\"COMPANY\", \"MA001\", \"MA002\") VALUES ('DEMO', ?, ?)",
                                 {QStringLiteral("9%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("x")});
        direct().commit();
    }

    void startLimitedDaemon(int statementLimitMs)
    {
        DatabaseSettings settings = m_db->settings();
        settings.statementTimeLimitMs = statementLimitMs;
        startDaemon(RealServerDaemon::quickSettings(), settings);
        if (HasFatalFailure()) return;
        logIn(m_connection, "ADMIN", "admin");
    }

    QString refusal(const QString& condition)
    {
        try {
            m_connection.AppServer()->call("AS_DataRequest", {"pvdMain", Variant::array({condition, Variant()})});
            m_connection.AppServer()->call("AS_GetRecords", {"pvdMain", -1, true});
        } catch (const DispatchError& e) {
            return e.message();
        }
        return QStringLiteral("<answered>");
    }

    SocketConnection m_connection;
};

TEST_P(StatementLimits, ATextNamingTooManyTablesIsRefused)
{
    startLimitedDaemon(60000);
    const QString message = refusal(crossJoinCondition(qx::sql::maxTablesInText() + 1));
    EXPECT_TRUE(message.contains("Too many tables")) << message.toStdString();
    // The bound itself is no obstacle: a small join of as many tables answers.
    EXPECT_EQ(refusal("EXISTS (SELECT * FROM ACTMA a INNER JOIN ACTMA b ON b.MA001 = a.MA001 WHERE a.MA001 = '1403')"),
              QString("<answered>"));
}

TEST_P(StatementLimits, TheTableBoundIsTheDaemonsToChoose)
{
    startLimitedDaemon(60000);
    const QString twoTables =
        "EXISTS (SELECT * FROM ACTMA a INNER JOIN ACTMA b ON b.MA001 = a.MA001 WHERE a.MA001 = '1403')";
    qx::sql::setMaxTablesInText(1);
    const QString message = refusal(twoTables);
    qx::sql::setMaxTablesInText(qx::sql::kDefaultMaxTablesInText);
    EXPECT_TRUE(message.contains("at most 1 may be named")) << message.toStdString();
    EXPECT_EQ(refusal(twoTables), QString("<answered>"));
}

TEST_P(StatementLimits, AStatementRunningTooLongIsStoppedAndTheSessionGoesOn)
{
    startLimitedDaemon(300);
    const QString message = refusal(crossJoinCondition(qx::sql::maxTablesInText()));
    EXPECT_TRUE(message.contains("took longer than 0.3 seconds and was stopped")) << message.toStdString();
    EXPECT_EQ(refusal("MB001 = '5A'"), QString("<answered>"));
}

TEST_P(StatementLimits, AStatementIsStoppedWhenItsClientGoes)
{
    startLimitedDaemon(3600000);
    RawSession client(m_daemon->port());
    ASSERT_EQ(client.logIn("ADMIN", "admin"), QString());
    const CallReply request = client.call(
        CallRequest{2,
                    CallKind::Invoke,
                    "AS_DataRequest",
                    {"pvdMain", Variant::array({crossJoinCondition(qx::sql::maxTablesInText()), Variant()})}});
    ASSERT_TRUE(request.ok) << request.error.toStdString();
    client.send(CallRequest{3, CallKind::Invoke, "AS_GetRecords", {"pvdMain", -1, true}});
    QThread::msleep(300);  // the statement is running now
    client.die();
    // The abandoned session ends: its statement no longer holds the thread.
    EXPECT_TRUE(eventually([this] { return m_daemon->sessionCount() == 1; }));
}

INSTANTIATE_TEST_SUITE_P(Backends, StatementLimits, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         backendName);

}  // namespace
