// srvis01s as a child process: command line, the printed port, a server
// class found through a registry file, and a daemon killed in mid-call.

#include "RawClient.h"

#include "platform/wire/PasswordHash.h"
#include "platform/wire/SocketConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

using namespace qx;

namespace {

// The folder of the built programs: QX_BIN_DIR, else this test's own folder
// (tests are built into the same one).
QString binDir()
{
    // Uses QX_BIN_DIR when it is set and non-empty, otherwise the directory of the running test
    // executable.
    const QString configured = qEnvironmentVariable("QX_BIN_DIR");
    return configured.isEmpty() ? QCoreApplication::applicationDirPath() : configured;
}
QString daemonProgram()
{
    // The daemon executable inside binDir().
    return binDir() + QStringLiteral("/srvis01s");
}

// Nothing of this machine's own configuration may leak into the daemon.
QProcessEnvironment isolatedEnvironment(const QTemporaryDir& dir)
{
    // QX_REGISTRY points at a file in dir that is never created, and QX_SERVER_CONFIG is removed,
    // so only the command line under test configures the daemon.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QX_REGISTRY"), dir.filePath(QStringLiteral("no-registry.ini")));
    environment.remove(QStringLiteral("QX_SERVER_CONFIG"));
    return environment;
}

void writeFile(const QString& path, const QString& text)
{
    // Opened WriteOnly, so any earlier content is replaced; the text is written as UTF-8.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

// Starts srvis01s on a free port. A registry file maps SrvIS01S.Class1 to CreateEchoServer in the
// test echo library, and a users file holds DS's hashed "right pw". The port is read from the
// daemon's first output line, and the destructor kills the daemon if it is still running.
class DaemonProcess {
public:
    // `extra`: further command-line options.
    explicit DaemonProcess(const QStringList& extra = {})
    {
        const QString registry = m_dir.filePath(QStringLiteral("registry.ini"));
        const QString users = m_dir.filePath(QStringLiteral("users.ini"));
        writeFile(registry,
                  QStringLiteral("[HKEY_CLASSES_ROOT\\SrvIS01S.Class1]\nLibrary=%1\nFactory=CreateEchoServer\n")
                      .arg(binDir() + QStringLiteral("/libqx_test_echo_server.so")));
        writeFile(users, QStringLiteral("[Users]\nDS=%1\n")
                             .arg(auth::hashPassword(QStringLiteral("right pw"), auth::kMinIterations)));
        // Port 0 lets the daemon choose a free port, which it then prints. The extra options come
        // last.
        m_process.start(daemonProgram(),
                        QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--registry"),
                                    registry, QStringLiteral("--users"), users} +
                            extra);
        // The daemon announces its port once it accepts connections.
        while (m_process.waitForReadyRead(10000)) {
            // Output is gathered until a full line has arrived. If no output comes for 10 s the
            // loop ends with whatever was read.
            m_output += m_process.readAllStandardOutput();
            if (m_output.contains('\n')) break;
        }
        const QString line = QString::fromUtf8(m_output).trimmed();
        if (line.startsWith(QStringLiteral("srvis01s listening on 127.0.0.1:")))
            m_port = quint16(line.section(QLatin1Char(':'), -1).toUInt());
    }
    ~DaemonProcess()
    {
        // Tests that already ended the daemon skip the kill.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

    quint16 port() const { return m_port; }
    QProcess& process() { return m_process; }

private:
    // Declared first, so it is destroyed after m_process and the files outlive the process object.
    QTemporaryDir m_dir;
    QProcess m_process;
    QByteArray m_output;
    // Stays 0 unless the daemon announced its port.
    quint16 m_port = 0;
};

// Builds a connection for DS with the password written to users.ini and a 10 s connect timeout.
std::unique_ptr<SocketConnection> connectionTo(quint16 port)
{
    auto connection = std::make_unique<SocketConnection>();
    connection->setAddress(QStringLiteral("127.0.0.1"));
    connection->setPort(port);
    connection->setUserName(QStringLiteral("DS"));
    connection->setPassword(QStringLiteral("right pw"));
    connection->setConnectTimeout(10000);
    return connection;
}

}  // namespace

TEST(DaemonProcess, ServesTheClassNamedInTheRegistryFileAndStopsOnRequest)
{
    DaemonProcess daemon;
    ASSERT_NE(daemon.port(), 0);
    auto connection = connectionTo(daemon.port());
    EXPECT_EQ(connection->AppServer()->call(QStringLiteral("Echo"), {Variant(QStringLiteral("远程"))}),
              Variant(QStringLiteral("远程")));

    // Asks the daemon to stop rather than killing it, so a clean shutdown can be checked.
    daemon.process().terminate();  // SIGTERM
    ASSERT_TRUE(daemon.process().waitForFinished(10000));
    EXPECT_EQ(daemon.process().exitStatus(), QProcess::NormalExit);
    // A sanitizer's report would be the reason for another code.
    EXPECT_EQ(daemon.process().exitCode(), 0) << daemon.process().readAllStandardError().toStdString();
}

TEST(DaemonProcess, DaemonKilledInMidCallGivesTheClientAnError)
{
    DaemonProcess daemon;
    ASSERT_NE(daemon.port(), 0);
    auto connection = connectionTo(daemon.port());
    connection->setCallTimeout(60000);
    const DispatchPtr server = connection->AppServer();

    // The killer thread ends the daemon 300 ms into the Sleep call, well before both the call
    // timeout and the 60 s sleep.
    const qint64 pid = daemon.process().processId();
    std::thread killer([pid] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::kill(pid_t(pid), SIGKILL);
    });
    QString error;
    try {
        // Blocks until the call fails, and the DispatchError's message is kept for the checks
        // below.
        server->call(QStringLiteral("Sleep"), {Variant(60000)});
    } catch (const DispatchError& e) {
        error = e.message();
    }
    killer.join();
    // Noticed from the closed connection, not by waiting out the time limit.
    EXPECT_TRUE(error.contains(QStringLiteral("'Sleep' failed"))) << error.toStdString();
    // The client also marks the connection as closed.
    EXPECT_FALSE(connection->connected());
}

TEST(DaemonProcess, BadCommandLinesFailWithAReason)
{
    // Each command line must make the daemon exit with code 2 and name the reason on stderr.
    // "--port 0" alone fails because the isolated environment supplies no user list, 70000 is
    // outside the port range, and a maximum delay of 100 is shorter than the delay of 5000.
    const struct {
        QStringList arguments;
        const char* expected;
    } cases[] = {
        {{QStringLiteral("--port"), QStringLiteral("abc")}, "Invalid value for --port"},
        {{QStringLiteral("--port"), QStringLiteral("70000")}, "Invalid value for --port"},
        {{QStringLiteral("--listen"), QStringLiteral("not-an-address")}, "Invalid listen address"},
        {{QStringLiteral("--users"), QStringLiteral("/nonexistent/users.ini")}, "No such file"},
        {{QStringLiteral("--port"), QStringLiteral("0")}, "No user list"},
        {{QStringLiteral("stray")}, "Unexpected argument"},
        {{QStringLiteral("--decode-budget"), QStringLiteral("0")}, "Invalid value for --decode-budget: 0"},
        {{QStringLiteral("--statement-cache"), QStringLiteral("many")}, "Invalid value for --statement-cache: many"},
        {{QStringLiteral("--statement-seconds"), QStringLiteral("90000")}, "Invalid value for --statement-seconds"},
        {{QStringLiteral("--max-logins-per-address"), QStringLiteral("0")},
         "Invalid value for --max-logins-per-address"},
        {{QStringLiteral("--max-logins"), QStringLiteral("1e3")}, "Invalid value for --max-logins"},
        {{QStringLiteral("--failed-login-delay"), QStringLiteral("-5")}, "Invalid value for --failed-login-delay"},
        {{QStringLiteral("--failed-login-delay"), QStringLiteral("5000"), QStringLiteral("--failed-login-delay-max"),
          QStringLiteral("100")},
         "shorter than --failed-login-delay"},
    };
    const QTemporaryDir dir;
    for (const auto& c : cases) {
        QProcess process;
        // A fresh isolated environment for each run, so the machine's own configuration cannot
        // supply the missing settings.
        process.setProcessEnvironment(isolatedEnvironment(dir));
        process.start(daemonProgram(), c.arguments);
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitCode(), 2);
        EXPECT_TRUE(process.readAllStandardError().contains(c.expected)) << c.expected;
    }
}

TEST(DaemonProcess, PrintsTheStoredFormOfAPassword)
{
    QProcess process;
    // The daemon reads the password as a line from stdin and prints its stored form;
    // verifyPassword must accept the same text, including its blank and its non-ASCII characters.
    process.start(daemonProgram(), {QStringLiteral("--hash-password")});
    process.write("geheim 秘密\n");
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(10000));
    const QString stored = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    EXPECT_TRUE(auth::verifyPassword(QStringLiteral("geheim 秘密"), stored)) << stored.toStdString();
}

TEST(DaemonProcess, HelpNamesEveryLimitWithItsDefault)
{
    QProcess process;
    process.start(daemonProgram(), {QStringLiteral("--help")});
    ASSERT_TRUE(process.waitForFinished(10000));
    // Help lines wrap: compare with the blanks collapsed.
    const QString help = QString::fromUtf8(process.readAllStandardOutput()).simplified();
    // Each option name, followed by its default and the configuration key that also sets it.
    const char* const expected[] = {
        "--statement-seconds",
        "StatementSeconds in [DBE Setting]",
        "--max-logins-per-address",
        "(default 16; [Daemon] MaxLoginsPerAddress in the server configuration)",
        "--max-logins",
        "(default 128; [Daemon] MaxLogins",
        "--login-timeout",
        "(default 10; [Daemon] LoginTimeout",
        "--decode-budget",
        "(default 512; [Daemon] DecodeBudget",
        "--statement-cache",
        "(default 200; [Daemon] StatementCache",
        "--failed-login-delay",
        "(default 1000; [Daemon] FailedLoginDelay",
        "--failed-login-delay-max",
        "(default 60000; [Daemon] FailedLoginDelayMax",
    };
    for (const char* text : expected) EXPECT_TRUE(help.contains(QLatin1String(text))) << text;
}

// Each family of limits, set on the command line, changes what a client meets.
TEST(DaemonProcess, LoginLimitsFromTheCommandLineTakeEffect)
{
    // One login at a time per address, and one second to finish logging in.
    DaemonProcess daemon({QStringLiteral("--max-logins-per-address"), QStringLiteral("1"),
                          QStringLiteral("--login-timeout"), QStringLiteral("1")});
    ASSERT_NE(daemon.port(), 0);
    // This client connects and never logs in, so it holds the only slot, and the next connection
    // from the same address gets a LoginResult refusal.
    RawClient silent(daemon.port());
    ASSERT_TRUE(silent.isConnected());
    QThread::msleep(100);  // the daemon has taken the first one in
    RawClient second(daemon.port());
    const wire::Message answer = second.receive();
    const auto* turnedAway = std::get_if<wire::LoginResult>(&answer);
    ASSERT_TRUE(turnedAway);
    EXPECT_TRUE(turnedAway->error.contains(QStringLiteral("Too many connections are logging in")));
    // A second, not the default ten, to log in.
    EXPECT_TRUE(silent.closedWithin(5000));
}

TEST(DaemonProcess, FailedLoginDelayFromTheCommandLineTakesEffect)
{
    // With a delay of 0, the right password logs in right after a wrong guess; with 60000, that
    // same login fails.
    for (const char* delay : {"0", "60000"}) {
        SCOPED_TRACE(delay);
        DaemonProcess daemon({QStringLiteral("--failed-login-delay"), QString::fromLatin1(delay)});
        ASSERT_NE(daemon.port(), 0);
        RawClient guess(daemon.port());
        EXPECT_FALSE(guess.logIn(QStringLiteral("DS"), QStringLiteral("guess")));
        RawClient right(daemon.port());
        EXPECT_EQ(right.logIn(QStringLiteral("DS"), QStringLiteral("right pw")), QByteArray(delay) == "0");
    }
}

TEST(DaemonProcess, DecodeBudgetFromTheCommandLineTakesEffect)
{
    const QString large(600 * 1024, QLatin1Char('x'));  // 1.2 MB decoded
    for (const char* megabytes : {"1", "512"}) {
        SCOPED_TRACE(megabytes);
        // With a budget of 1 the large echo fails and its DispatchError is caught, leaving echoed
        // false; with 512 the large echo succeeds.
        DaemonProcess daemon({QStringLiteral("--decode-budget"), QString::fromLatin1(megabytes)});
        ASSERT_NE(daemon.port(), 0);
        auto connection = connectionTo(daemon.port());
        bool echoed = false;
        try {
            echoed = connection->AppServer()->call(QStringLiteral("Echo"), {Variant(large)}) == Variant(large);
        } catch (const DispatchError&) {}
        EXPECT_EQ(echoed, QByteArray(megabytes) == "512");
        // Small requests are served either way.
        EXPECT_EQ(connectionTo(daemon.port())->AppServer()->call(QStringLiteral("Echo"), {Variant(7)}), Variant(7));
    }
}

TEST(DaemonProcess, LimitsComeFromTheConfigurationUnlessTheCommandLineSaysOtherwise)
{
    const QTemporaryDir dir;
    // The configuration's LoginTimeout of 1 closes a silent client within 5 s; with
    // --login-timeout 60 the command line wins, and the client is still open after 3 s.
    const QString config = dir.filePath(QStringLiteral("StagehandS.ini"));
    writeFile(config, QStringLiteral("[Daemon]\nLoginTimeout=1\n"));
    {
        DaemonProcess daemon({QStringLiteral("--config"), config});
        ASSERT_NE(daemon.port(), 0);
        RawClient silent(daemon.port());
        EXPECT_TRUE(silent.closedWithin(5000));
    }
    {
        DaemonProcess daemon(
            {QStringLiteral("--config"), config, QStringLiteral("--login-timeout"), QStringLiteral("60")});
        ASSERT_NE(daemon.port(), 0);
        RawClient silent(daemon.port());
        EXPECT_FALSE(silent.closedWithin(3000));
    }
    // An unreadable MaxLogins stops startup with code 2 and names the key. The same file is also
    // passed as --users, so the missing user list is not what gets reported.
    writeFile(config, QStringLiteral("[Daemon]\nMaxLogins=many\n"));
    QProcess process;
    process.setProcessEnvironment(isolatedEnvironment(dir));
    process.start(daemonProgram(), {QStringLiteral("--config"), config, QStringLiteral("--users"), config});
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 2);
    EXPECT_TRUE(process.readAllStandardError().contains("Invalid value for [Daemon] MaxLogins in"));
}
