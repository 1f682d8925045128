// The daemon killed with SIGKILL in the middle of a large apply: the change
// and its history are written in one transaction, so the database holds
// both or neither, never rows without history or history without rows.
//
// On PostgreSQL the test holds the history table, so that the apply has
// written its rows and waits to write their history when the kill comes; on
// SQLite it kills as soon as it sees the daemon holding the write lock.

#include "RemoteClient.h"
#include "ServiceTestSupport.h"
#include "server/ServerTestSupport.h"
#include "server/tcp/RealServerDaemon.h"

#include "core/HistoryFiling.h"

#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

#include <csignal>
#include <thread>

using namespace qx;
using namespace qx::server;
using namespace qx::server::test;

namespace {

constexpr int kRows = 5000;

class KilledHistoryApply : public ConfiguredServerTest {
protected:
    void TearDown() override
    {
        if (QSqlDatabase::contains(kProbe)) QSqlDatabase::removeDatabase(kProbe);
        ConfiguredServerTest::TearDown();
    }

    // True while another connection holds the SQLite file's write lock.
    bool writerBusy()
    {
        if (!QSqlDatabase::contains(kProbe)) {
            QSqlDatabase probe = QSqlDatabase::addDatabase("QSQLITE", kProbe);
            probe.setDatabaseName(m_db->settings().databaseName);
            probe.setConnectOptions("QSQLITE_BUSY_TIMEOUT=0");
            probe.open();
        }
        QSqlQuery q(QSqlDatabase::database(kProbe));
        if (!q.exec("BEGIN IMMEDIATE")) return true;
        q.exec("ROLLBACK");
        return false;
    }

    // Waits (bounded) until the apply is inside its transaction.
    bool applyInFlight()
    {
        if (GetParam() == Backend::PostgreSQL)
            return eventually([&] {
                return direct()
                           .selectValue(
                               "SELECT COUNT(*) FROM pg_locks l JOIN pg_class c ON c.oid = l.relation "
                               "WHERE c.relname = 'QX_HISTORY_APPLIES' AND NOT l.granted")
                           .toInt() > 0;
            });
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired())
            if (writerBusy())
                return true;
            else
                QThread::usleep(200);
        return false;
    }

    qint64 count(const char* sql) { return direct().selectValue(QLatin1String(sql)).toLongLong(); }

    static constexpr const char* kProbe = "killed-apply-probe";
};

TEST_P(KilledHistoryApply, SigkillDuringALargeApplyLeavesDataAndHistoryTogether)
{
    DaemonProcess daemon(m_config);
    ASSERT_NE(daemon.port(), 0) << daemon.log().toStdString();
    const qint64 before = count("SELECT COUNT(*) FROM \"KPVMB\"");
    const bool postgres = GetParam() == Backend::PostgreSQL;
    if (postgres) {
        direct().begin();
        direct().runAffected("LOCK TABLE \"QX_HISTORY_APPLIES\" IN EXCLUSIVE MODE");
    }
    std::thread client([&] {
        try {
            RemoteClient(QStringLiteral("127.0.0.1"), daemon.port()).apply("pvdMain", manyNewSettings(kRows));
        } catch (const std::exception&) {
            // the daemon died under the call
        }
    });
    const bool inFlight = applyInFlight();
    ::kill(pid_t(daemon.processId()), SIGKILL);
    EXPECT_EQ(daemon.terminate(), -1);  // waits for the end of the killed process
    if (postgres) direct().commit();
    client.join();
    // What the apply committed, the filing after its answer may not have
    // reached: it is filed now, as the next apply's answer would.
    fileHistory(direct());

    const qint64 rows = count("SELECT COUNT(*) FROM \"KPVMB\"") - before;
    const qint64 versions = count("SELECT COUNT(*) FROM \"QX_HISTORY_VERSIONS\"");
    const qint64 fieldValues = count("SELECT COALESCE(SUM(\"FIELD_COUNT\"), 0) FROM \"QX_HISTORY_VERSIONS\"");
    const qint64 applies = count("SELECT COUNT(*) FROM \"QX_HISTORY_APPLIES\" WHERE \"TABLE_NAME\" = 'KPVMB'");
    const qint64 heads = count("SELECT COUNT(*) FROM \"QX_HISTORY_RECORDS\" WHERE \"TABLE_NAME\" = 'KPVMB'");
    EXPECT_TRUE((rows == 0 && versions == 0 && fieldValues == 0 && applies == 0 && heads == 0) ||
                (rows == kRows && versions == kRows && fieldValues >= kRows && applies == 1 && heads == kRows))
        << "rows " << rows << ", versions " << versions << ", field values " << fieldValues << ", applies " << applies
        << ", heads " << heads;
    if (postgres) {
        // The rows were written and the history waited: the kill came before the commit.
        EXPECT_TRUE(inFlight);
        EXPECT_EQ(rows, 0);
    }
    EXPECT_EQ(runAdmin(m_config, {"check"}).exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, KilledHistoryApply, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         backendName);

}  // namespace
