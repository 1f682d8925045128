// The daemon as a service: SIGTERM ends it without a torn write, its log
// lines carry a level and the session, and --ping tells whether it answers.

#include "RemoteClient.h"
#include "ServiceTestSupport.h"
#include "server/ServerTestSupport.h"
#include "server/tcp/RealServerDaemon.h"

#include <QTcpServer>

#include <csignal>
#include <thread>

using namespace qx;
using namespace qx::server;
using namespace qx::server::test;

namespace {

using DaemonService = ConfiguredServerTest;

// The test holds the table's write lock while the apply arrives, so that
// the signal finds the apply in flight: the daemon takes no new connection
// but lets the apply finish once the lock is gone, and the table is whole.
TEST_P(DaemonService, SigtermDuringALargeApplyLeavesTheTableWhole)
{
    // A port of 0 means the daemon did not come up, and the test fails with its log printed.
    DaemonProcess daemon(m_config);
    ASSERT_NE(daemon.port(), 0) << daemon.log().toStdString();
    const int before = tableRows(direct(), "KPVMB").size();

    // On PostgreSQL an explicit EXCLUSIVE lock is taken inside this open transaction; on SQLite
    // only the transaction is begun.
    direct().begin();
    if (GetParam() == Backend::PostgreSQL) direct().runAffected("LOCK TABLE \"KPVMB\" IN EXCLUSIVE MODE");
    // The answer stays empty when the call throws, and the message is then kept in error.
    std::optional<ApplyResult> answer;
    QString error;
    std::thread client([&] {
        try {
            RemoteClient remote(QStringLiteral("127.0.0.1"), daemon.port());
            // 5000 new rows in one apply, so the table can only grow by exactly 5000 or not at
            // all.
            answer = remote.apply("pvdMain", manyNewSettings(5000));
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
    });
    // The apply arrives and waits for the lock.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ::kill(pid_t(daemon.processId()), SIGTERM);
    // The daemon writes "stopping" after the signal, and from then on a new connection must fail.
    EXPECT_TRUE(eventually([&] { return daemon.log().contains("stopping"); })) << daemon.log().toStdString();
    EXPECT_THROW(RemoteClient(QStringLiteral("127.0.0.1"), daemon.port()), std::exception);
    // Committing releases the lock, and the held apply can finish before the daemon exits.
    direct().commit();

    // An exit code of 0 is a clean stop.
    EXPECT_EQ(daemon.terminate(), 0) << daemon.log().toStdString();
    client.join();
    const int after = tableRows(direct(), "KPVMB").size();
    // All or nothing: with 10 rows before, only 10 or 5010 is allowed afterwards.
    EXPECT_TRUE(after == before || after == before + 5000) << "rows before " << before << ", after " << after;
    // The answer decides which count is expected: an applied answer means the rows are there.
    if (answer && answer->applied) {
        EXPECT_EQ(after, before + 5000);
    } else {
        EXPECT_EQ(after, before) << error.toStdString();
    }
    EXPECT_TRUE(daemon.log().contains("1 session(s) finishing their calls")) << daemon.log().toStdString();
}

TEST_P(DaemonService, LogsEachLineWithLevelAndSession)
{
    DaemonProcess daemon(m_config);
    ASSERT_NE(daemon.port(), 0) << daemon.log().toStdString();
    {
        RemoteClient first(QStringLiteral("127.0.0.1"), daemon.port());
    }
    // A wrong password: this refused login is still logged, as session 2.
    EXPECT_THROW(RemoteClient(QStringLiteral("127.0.0.1"), daemon.port(), "ADMIN", "wrong"), std::exception);
    EXPECT_EQ(daemon.terminate(), 0);

    const QStringList lines = daemon.log().split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    // Every line has the program name, a level padded to five characters, and a session number or
    // "-" for lines outside a session.
    static const QRegularExpression shape(R"(^srvis01s (DEBUG|INFO |WARN |ERROR|FATAL) \[session (-|\d+)\] .+$)");
    for (const QString& line : lines) EXPECT_TRUE(shape.match(line).hasMatch()) << line.toStdString();
    EXPECT_TRUE(lines.filter(QRegularExpression(R"(^srvis01s INFO  \[session 1\] .*user 'ADMIN' logged in)")).size() ==
                1)
        << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.filter(QRegularExpression(R"(^srvis01s INFO  \[session 2\] .*login refused)")).size() == 1)
        << lines.join('\n').toStdString();
    // The final line belongs to no session.
    EXPECT_TRUE(lines.last().contains("[session -] stopped")) << lines.last().toStdString();
}

TEST_P(DaemonService, AClientTextForgesNoLineAndAFloodOfRefusalsIsCounted)
{
    DaemonProcess daemon(m_config);
    ASSERT_NE(daemon.port(), 0) << daemon.log().toStdString();
    constexpr int kRefusals = 500;
    {
        RemoteClient client(QStringLiteral("127.0.0.1"), daemon.port());
        // The query text holds a terminal escape, then a line break followed by what looks like a
        // log line of session 9.
        const QString forged =
            QStringLiteral("SELECT x FROM NOWHERE\x1b[2J\nsrvis01s INFO  [session 9] user 'ADMIN' forged");
        for (int i = 0; i < kRefusals; ++i)
            EXPECT_THROW(client.call("QueryUDFData", {forged, Variant::array({})}), DispatchError);
        // The client is still served.
        EXPECT_FALSE(client.call("Whatis", {"TODAY"}).toString().isEmpty());
    }
    EXPECT_EQ(daemon.terminate(), 0);

    const QStringList lines = daemon.log().split('\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.filter("forged").size() > 0);
    for (const QString& line : lines.filter("forged"))
        EXPECT_TRUE(line.contains("NOWHERE\\x1b[2J")) << line.toStdString();  // escaped, within its line
    EXPECT_TRUE(lines.filter(QRegularExpression(R"(^srvis01s INFO  \[session 9\])")).isEmpty());
    // Far fewer lines than refusals, and one at least that counts the rest.
    EXPECT_LT(lines.filter("refused").size(), kRefusals / 2);
    EXPECT_FALSE(lines.filter(QRegularExpression(R"(\d+ more line\(s\) of this session not written)")).isEmpty())
        << lines.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, DaemonService, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

ProgramRun ping(const QString& target)
{
    // Runs the daemon program with --ping and the target; the test below expects exit code 0 when
    // a daemon answers, 1 when none answers, and 2 for an address it cannot parse.
    return runProgram(programDir() + "/srvis01s", {"--ping", target});
}

// A port on which nothing listens: taken and given back at once.
quint16 portWithoutServer()
{
    // Port 0 lets the system choose a free port; the server closes it when it goes out of scope at
    // return, and a failed listen gives 0.
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0)) return 0;
    return server.serverPort();
}

TEST(DaemonPing, TellsWhetherADaemonAnswers)
{
    auto db = TestDatabase::createWithDemo(Backend::SQLite);
    ASSERT_TRUE(db);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    DaemonProcess daemon(writeServerConfig(db->settings(), dir.path()));
    ASSERT_NE(daemon.port(), 0) << daemon.log().toStdString();

    const ProgramRun answers = ping(QStringLiteral("127.0.0.1:%1").arg(daemon.port()));
    EXPECT_EQ(answers.exitCode, 0) << answers.out.toStdString() << answers.err.toStdString();
    EXPECT_EQ(answers.out.trimmed(), QStringLiteral("srvis01s answers at 127.0.0.1:%1").arg(daemon.port()));

    const quint16 unused = portWithoutServer();
    ASSERT_NE(unused, 0);
    const ProgramRun silent = ping(QStringLiteral("127.0.0.1:%1").arg(unused));
    EXPECT_EQ(silent.exitCode, 1);
    EXPECT_TRUE(silent.out.contains(QStringLiteral("Cannot reach the application server at 127.0.0.1:%1").arg(unused)))
        << silent.out.toStdString();

    // A port past 65535, a missing port, and too many colons.
    for (const char* bad : {"127.0.0.1:99999", "127.0.0.1:", "a:b:c:port"}) {
        SCOPED_TRACE(bad);
        const ProgramRun refused = ping(bad);
        EXPECT_EQ(refused.exitCode, 2);
        EXPECT_TRUE(refused.err.contains("Invalid address for --ping")) << refused.err.toStdString();
    }
}

}  // namespace
