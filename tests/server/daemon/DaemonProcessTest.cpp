// srvis01s as a child process: command line, the printed port, a server
// class found through a registry file, and a daemon killed in mid-call.

#include "platform/wire/PasswordHash.h"
#include "platform/wire/SocketConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

using namespace qx;

namespace {

// The folder of the built programs: QX_BIN_DIR, else this test's own folder
// (tests are built into the same one).
QString binDir()
{
    const QString configured = qEnvironmentVariable("QX_BIN_DIR");
    return configured.isEmpty() ? QCoreApplication::applicationDirPath() : configured;
}
QString daemonProgram()
{
    return binDir() + QStringLiteral("/srvis01s");
}

// Nothing of this machine's own configuration may leak into the daemon.
QProcessEnvironment isolatedEnvironment(const QTemporaryDir& dir)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QX_REGISTRY"), dir.filePath(QStringLiteral("no-registry.ini")));
    environment.remove(QStringLiteral("QX_SERVER_CONFIG"));
    return environment;
}

void writeFile(const QString& path, const QString& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

class DaemonProcess {
public:
    DaemonProcess()
    {
        const QString registry = m_dir.filePath(QStringLiteral("registry.ini"));
        const QString users = m_dir.filePath(QStringLiteral("users.ini"));
        writeFile(registry,
                  QStringLiteral("[HKEY_CLASSES_ROOT\\SrvIS01S.Class1]\nLibrary=%1\nFactory=CreateEchoServer\n")
                      .arg(binDir() + QStringLiteral("/libqx_test_echo_server.so")));
        writeFile(users, QStringLiteral("[Users]\nDS=%1\n")
                             .arg(auth::hashPassword(QStringLiteral("right pw"), auth::kMinIterations)));
        m_process.start(daemonProgram(), {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--registry"),
                                          registry, QStringLiteral("--users"), users});
        // The daemon announces its port once it accepts connections.
        while (m_process.waitForReadyRead(10000)) {
            m_output += m_process.readAllStandardOutput();
            if (m_output.contains('\n')) break;
        }
        const QString line = QString::fromUtf8(m_output).trimmed();
        if (line.startsWith(QStringLiteral("srvis01s listening on 127.0.0.1:")))
            m_port = quint16(line.section(QLatin1Char(':'), -1).toUInt());
    }
    ~DaemonProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

    quint16 port() const { return m_port; }
    QProcess& process() { return m_process; }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QByteArray m_output;
    quint16 m_port = 0;
};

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

    daemon.process().terminate();  // SIGTERM
    ASSERT_TRUE(daemon.process().waitForFinished(10000));
    EXPECT_EQ(daemon.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(daemon.process().exitCode(), 0);
}

TEST(DaemonProcess, DaemonKilledInMidCallGivesTheClientAnError)
{
    DaemonProcess daemon;
    ASSERT_NE(daemon.port(), 0);
    auto connection = connectionTo(daemon.port());
    connection->setCallTimeout(60000);
    const DispatchPtr server = connection->AppServer();

    const qint64 pid = daemon.process().processId();
    std::thread killer([pid] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::kill(pid_t(pid), SIGKILL);
    });
    QString error;
    try {
        server->call(QStringLiteral("Sleep"), {Variant(60000)});
    } catch (const DispatchError& e) {
        error = e.message();
    }
    killer.join();
    // Noticed from the closed connection, not by waiting out the time limit.
    EXPECT_TRUE(error.contains(QStringLiteral("'Sleep' failed"))) << error.toStdString();
    EXPECT_FALSE(connection->connected());
}

TEST(DaemonProcess, BadCommandLinesFailWithAReason)
{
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
    };
    const QTemporaryDir dir;
    for (const auto& c : cases) {
        QProcess process;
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
    process.start(daemonProgram(), {QStringLiteral("--hash-password")});
    process.write("geheim 秘密\n");
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(10000));
    const QString stored = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    EXPECT_TRUE(auth::verifyPassword(QStringLiteral("geheim 秘密"), stored)) << stored.toStdString();
}
