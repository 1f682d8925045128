// A client configured with two daemons over one database: the daemon in use
// is killed in the middle of an apply, before its commit or after it (the
// answer not sent yet), and the client goes on through the other daemon with
// its rows and its place in the query; the change is stored exactly once.
// With every daemon gone the change stays unsaved and the user is told why.

#include "ServiceTestSupport.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/wire/SocketConnection.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QSet>

#include <iostream>
#include <thread>

using namespace qx;
using namespace qx::server;
using namespace qx::server::test;

namespace {

const QString kFirst = QStringLiteral("127.0.0.2");
const QString kSecond = QStringLiteral("127.0.0.3");
// Bounds far above what a fail-over takes, for a loaded machine under the
// sanitizers; the time it takes is measured by the benchmark.
constexpr int kFailoverLimitMs = 60000;
constexpr int kHeldWithinMs = 60000;

// The screen's side: a connection configured with both daemons, and the
// main dataset over it reading two rows at a time.
class Client {
public:
    // Each daemon on a free port of its own: one port free on both addresses
    // is not guaranteed while other tests listen.
    Client(quint16 firstPort, quint16 secondPort, int failoverLimitMs)
    {
        m_connection.setAddress(kFirst);
        m_connection.setPort(firstPort);
        m_connection.setFailoverServers({{kSecond, secondPort}});
        m_connection.setFailoverTimeLimit(failoverLimitMs);
        m_connection.setUserName(QStringLiteral("ADMIN"));
        m_connection.setPassword(QStringLiteral("admin"));
        QObject::connect(&m_connection, &SocketConnection::failedOver,
                         [this](const QString& server) { notices << server; });
        const DispatchPtr server = m_connection.AppServer();
        VariantList login{loginArray("ADMIN")};
        if (server->invoke(QStringLiteral("Connect"), login).toInt() != 0)
            throw DispatchError(QStringLiteral("the login was refused"));
        data.setAppServer(server);
        data.setProviderName(QStringLiteral("pvdMain"));
        data.setPacketRecords(2);
        data.open();
    }

    // Changes the note of the current record; returns its document type.
    QString changeNote(const QString& note)
    {
        data.edit();
        data.fieldByName(QStringLiteral("MB019"))->setAsString(note);
        data.post();
        return data.fieldByName(QStringLiteral("MB002"))->asString().trimmed();
    }

    QStringList notices;
    ClientDataSet data{nullptr, QStringLiteral("cdsMain")};

private:
    SocketConnection m_connection;
};

// What the client thread saw.
struct Outcome {
    QString error;
    QString changedType;
    int refused = -1;
    int changesLeft = -1;
    QString laterType;  // changed through the second daemon afterwards
    int laterRefused = -1;
    QStringList types;  // every row read, first packet to last
    QStringList notices;
    qint64 applyMs = -1;
};

class Failover : public ConfiguredServerTest {
protected:
    QVariant stored(const QString& type, const char* column)
    {
        return direct().selectValue(
            QStringLiteral("SELECT \"%1\" FROM \"KPVMB\" WHERE \"COMPANY\" = 'DEMO' AND \"MB002\" = ?")
                .arg(QLatin1String(column)),
            {type});
    }
    int demoRows() { return direct().selectValue("SELECT COUNT(*) FROM \"KPVMB\" WHERE \"COMPANY\" = 'DEMO'").toInt(); }
    static bool logSays(DaemonProcess& daemon, const QString& text)
    {
        const QDeadlineTimer deadline(kHeldWithinMs);
        while (!deadline.hasExpired())
            if (daemon.log().contains(text)) return true;
        return false;
    }
};

// The client changes the first record (the first daemon holds the apply and
// is killed meanwhile), then changes the second record and reads the rest
// of the rows.
Outcome runClient(quint16 firstPort, quint16 secondPort)
{
    Outcome outcome;
    try {
        Client client(firstPort, secondPort, kFailoverLimitMs);
        client.data.first();
        outcome.types << client.data.fieldByName(QStringLiteral("MB002"))->asString().trimmed();
        outcome.changedType = client.changeNote(QStringLiteral("改过一次"));
        QElapsedTimer clock;
        clock.start();
        outcome.refused = client.data.applyUpdates(0);
        outcome.applyMs = clock.elapsed();
        outcome.changesLeft = client.data.changeCount();
        client.data.next();
        outcome.laterType = client.changeNote(QStringLiteral("又改过"));
        outcome.laterRefused = client.data.applyUpdates(0);
        client.data.fetchAll();
        outcome.types.clear();
        for (client.data.first(); !client.data.eof(); client.data.next())
            outcome.types << client.data.fieldByName(QStringLiteral("MB002"))->asString().trimmed();
        outcome.notices = client.notices;
    } catch (const std::exception& e) {
        outcome.error = QString::fromUtf8(e.what());
    }
    return outcome;
}

TEST_P(Failover, ADaemonKilledInTheMiddleOfAnApplyLeavesTheChangeStoredOnce)
{
    for (const char* moment : {"before-commit", "after-commit"}) {
        SCOPED_TRACE(moment);
        DaemonProcess first(m_config, kFirst, 0, {QStringLiteral("QX_TEST_HOLD_APPLY=") + moment});
        ASSERT_NE(first.port(), 0) << first.log().toStdString();
        DaemonProcess second(m_config, kSecond);
        ASSERT_NE(second.port(), 0) << second.log().toStdString();
        // Every record as read at FLAG 1 without a note; a change stored once
        // makes it 2.
        direct().runAffected("UPDATE \"KPVMB\" SET \"FLAG\" = 1, \"MB019\" = '' WHERE \"COMPANY\" = 'DEMO'");

        Outcome outcome;
        std::thread client([&] { outcome = runClient(first.port(), second.port()); });
        const bool held = logSays(first, QStringLiteral("apply held ") + moment);
        first.kill();
        client.join();
        ASSERT_TRUE(held) << first.log().toStdString();
        std::cout << "[ fail-over ] " << moment << ": the apply returned " << outcome.applyMs << " ms after it was sent"
                  << std::endl;

        ASSERT_TRUE(outcome.error.isEmpty()) << outcome.error.toStdString();
        EXPECT_EQ(outcome.refused, 0);
        EXPECT_EQ(outcome.changesLeft, 0);
        EXPECT_EQ(outcome.notices, QStringList{QStringLiteral("%1:%2").arg(kSecond).arg(second.port())});
        // Stored once: FLAG raised by one.
        EXPECT_EQ(stored(outcome.changedType, "MB019").toString(), QString("改过一次"));
        EXPECT_EQ(stored(outcome.changedType, "FLAG").toDouble(), 2.0);
        // The client went on through the second daemon.
        EXPECT_EQ(outcome.laterRefused, 0);
        EXPECT_EQ(stored(outcome.laterType, "MB019").toString(), QString("又改过"));
        // Every row once, though the query was opened again on the second
        // daemon after two rows had been read on the first.
        EXPECT_EQ(outcome.types.size(), demoRows());
        EXPECT_EQ(QSet<QString>(outcome.types.begin(), outcome.types.end()).size(), outcome.types.size());
    }
}

TEST_P(Failover, WithEveryDaemonGoneTheChangeStaysUnsavedAndTheUserIsToldWhy)
{
    DaemonProcess first(m_config, kFirst);
    ASSERT_NE(first.port(), 0) << first.log().toStdString();
    DaemonProcess second(m_config, kSecond);
    ASSERT_NE(second.port(), 0) << second.log().toStdString();
    const QStringList before = tableRows(direct(), "KPVMB");

    // A small limit, so that the test does not wait long for nothing.
    Client client(first.port(), second.port(), 1000);
    client.data.first();
    const QString type = client.changeNote(QStringLiteral("不会保存"));
    first.kill();
    second.kill();
    try {
        client.data.applyUpdates(0);
        ADD_FAILURE() << "the apply went through without a server";
    } catch (const DispatchError& e) {
        EXPECT_TRUE(e.message().contains("none of the configured servers")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(kSecond)) << e.message().toStdString();
    }
    EXPECT_EQ(client.data.changeCount(), 1);
    EXPECT_EQ(client.data.fieldByName(QStringLiteral("MB019"))->asString(), QString("不会保存"));
    EXPECT_EQ(tableRows(direct(), "KPVMB"), before);
    EXPECT_TRUE(client.notices.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Backends, Failover, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

}  // namespace
