// A logged-in user's own large settings rows, joined to each other and
// matched by long patterns over TCP: the answer being built is bounded in
// bytes and refused at the bound, a stored setting is bounded, and a LIKE
// cannot make one row cost more than the statement bound allows. Another
// user's calls are served meanwhile and nothing stored is lost.

#include "RealServerDaemon.h"
#include "server/ServerTestSupport.h"

#include "core/AnswerSize.h"
#include "platform/wire/DecodeBudget.h"
#include "platform/wire/SocketConnection.h"

#include <QCoreApplication>
#include <QElapsedTimer>

using namespace qx;
using namespace qx::server;
using namespace qx::server::test;

namespace {

constexpr int kSettingChars = 1000 * 1000;  // just under the bound of one stored setting
constexpr qint64 kAnswerBytes = 2 * 1024 * 1024;

class AnswerBounds : public ServedOverTcp {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        setMaxAnswerBytes(kAnswerBytes);
        DatabaseSettings settings = m_db->settings();
        settings.statementTimeLimitMs = statementMs();
        startDaemon(RealServerDaemon::quickSettings(), settings);
        if (HasFatalFailure()) return;
        logIn(m_clerk, "CLERK", "clerk");
        logIn(m_admin, "ADMIN", "admin");
        for (int i = 0; i < 4; ++i) store(QStringLiteral("Big%1").arg(i), QString(kSettingChars, u'a'));
    }

    virtual int statementMs() const { return 1000; }

    void TearDown() override
    {
        setMaxAnswerBytes(kDefaultMaxAnswerBytes);
        ServerTest::TearDown();
    }

    void store(const QString& section, const QString& xml)
    {
        m_clerk.AppServer()->call("SetUserSettings", {"KPVI42", section, xml});
    }

    QString refusal(SocketConnection& connection, const QString& select)
    {
        try {
            connection.AppServer()->call("SimpleSql", {select, QString()});
        } catch (const DispatchError& e) {
            return e.message();
        }
        return QStringLiteral("<answered>");
    }

    void expectSettingsKept()
    {
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(m_clerk.AppServer()->call("GetUserSettings", {"KPVI42", QStringLiteral("Big%1").arg(i)}),
                      Variant(QString(kSettingChars, u'a')));
    }

    SocketConnection m_clerk;
    SocketConnection m_admin;
};

TEST_P(AnswerBounds, AnAnswerBeyondItsBoundIsRefusedWhileItIsBuilt)
{
    const QString message =
        refusal(m_clerk, "SELECT a.MV004, b.MV004 FROM QRXMV a INNER JOIN QRXMV b ON a.MV001 = b.MV001");
    EXPECT_TRUE(message.contains("the answer would hold more than 2 MB")) << message.toStdString();
    // The refused answer gave its memory back; small answers go on, for everyone.
    EXPECT_TRUE(eventually([] { return wire::DecodeBudget::process().inUse() == 0; }));
    EXPECT_EQ(refusal(m_clerk, "SELECT MV003 FROM QRXMV WHERE MV003 = 'Big1'"), QString("<answered>"));
    EXPECT_EQ(refusal(m_admin, "SELECT MA001 FROM ACTMA"), QString("<answered>"));
    expectSettingsKept();
}

TEST_P(AnswerBounds, ASettingBeyondItsBoundIsRefusedAndTheStoredOneKept)
{
    try {
        store("Big0", QString(1024 * 1024 + 1, u'b'));
        ADD_FAILURE() << "a setting of more than 1 MB was stored";
    } catch (const DispatchError& e) {
        EXPECT_TRUE(e.message().contains("take more than 1048576 bytes")) << e.message().toStdString();
    }
    expectSettingsKept();
}

TEST_P(AnswerBounds, ALikePatternCannotMakeOneRowOutlastTheStatementBound)
{
    const QString longPattern = "SELECT MV003 FROM QRXMV WHERE MV004 LIKE '%" + QString(100, u'a') + "'";
    EXPECT_TRUE(refusal(m_clerk, longPattern).contains("A LIKE pattern may have at most 100 characters"));
    // A pattern taken from the rows is as long as a setting: it matches nothing.
    const Variant count = m_clerk.AppServer()->call(
        "SimpleSql", {"SELECT COUNT(*) FROM QRXMV a INNER JOIN QRXMV b ON b.MV003 = a.MV003 AND b.MV004 LIKE a.MV004 "
                      "WHERE a.MV003 LIKE 'Big%'",
                      QString()});
    ASSERT_TRUE(count.isArray());
    EXPECT_EQ(count.toArray().at(0, 0).toInt(), 0);

    // The costliest pattern allowed, over every triple of the largest
    // settings: many seconds of matching in all, a fraction of one per row;
    // stopped at the bound (1 s) with a margin.
    const QString costly =
        "SELECT COUNT(*) FROM QRXMV a INNER JOIN QRXMV b ON a.MV001 = b.MV001 "
        "INNER JOIN QRXMV c ON c.MV001 = b.MV001 WHERE a.MV004 NOT LIKE '%" +
        QString(98, u'a') + "b' AND b.MV004 NOT LIKE '%" + QString(98, u'a') + "c' AND c.MV004 NOT LIKE '%" +
        QString(98, u'a') + "d'";
    QElapsedTimer clock;
    clock.start();
    const QString message = refusal(m_clerk, costly);
    const qint64 elapsedMs = clock.elapsed();
    EXPECT_TRUE(message.contains("took longer than 1 seconds")) << message.toStdString();
    EXPECT_LT(elapsedMs, 12000);  // generous: the bound and the cost of one row
    EXPECT_EQ(refusal(m_admin, "SELECT MA001 FROM ACTMA"), QString("<answered>"));
    expectSettingsKept();
}

// Statements that may run for a minute: what a refused answer leaves on the
// database is not ended by its own bound within the test.
class AnswerBoundsUnhurried : public AnswerBounds {
protected:
    int statementMs() const override { return 60000; }

    // Statements of the database still running that carry `marker`.
    int running(const QString& marker)
    {
        if (m_db->settings().dialect != SqlDialect::PostgreSQL) return 0;  // SQLite stops a statement at once
        return m_db->direct()
            .selectValue(
                "SELECT COUNT(*) FROM pg_stat_activity WHERE state = 'active' AND query LIKE ? "
                "AND pid <> pg_backend_pid()",
                {"%" + marker + "%"})
            .toInt();
    }
};

TEST_P(AnswerBoundsUnhurried, ARefusedAnswerLeavesNoStatementRunning)
{
    const QString marker = QStringLiteral("refused-answer-%1").arg(QCoreApplication::applicationPid());
    const QString message = refusal(m_clerk, "SELECT '" + marker +
                                                 "', a.MV004, b.MV004, c.MV004 FROM QRXMV a INNER JOIN QRXMV b ON "
                                                 "a.MV001 = b.MV001 INNER JOIN QRXMV c ON c.MV001 = b.MV001");
    EXPECT_TRUE(message.contains("the answer would hold more than 2 MB")) << message.toStdString();
    // Left running, the statement would go on sending its rows until its
    // connection's next borrower read them all first.
    EXPECT_TRUE(eventually([&] { return running(marker) == 0; }));
    EXPECT_EQ(refusal(m_admin, "SELECT MA001 FROM ACTMA"), QString("<answered>"));
}

INSTANTIATE_TEST_SUITE_P(Backends, AnswerBoundsUnhurried, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         backendName);

INSTANTIATE_TEST_SUITE_P(Backends, AnswerBounds, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

}  // namespace
