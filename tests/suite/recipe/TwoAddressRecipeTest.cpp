// The recipe of the README for a server on another machine, with the daemon
// listening on 127.0.0.2 only and the client pointed at it: the scripts as a
// user runs them ("./run.sh server --listen ADDRESS --port PORT", then
// "./run.sh --server ADDRESS:PORT"), without their set-up and build steps.

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace {

QString sourceDir()
{
    return qEnvironmentVariable("QX_TEST_SOURCE_DIR");
}

QString buildDir()
{
    return QFileInfo(qEnvironmentVariable("QX_BIN_DIR")).absolutePath();
}

class Recipe : public ::testing::Test {
protected:
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("BUILD_DIR", buildDir());
        env.insert("QX_RUNTIME_DIR", m_runtime.path());
        env.insert("HOME", m_runtime.path());
        env.remove("QX_PORT");
        env.remove("QX_LISTEN");
        env.remove("QX_REGISTRY");
        env.remove("QX_SERVER_CONFIG");
        return env;
    }

    QString script() const { return sourceDir() + "/scripts/run-screen.sh"; }

    QTemporaryDir m_runtime;
};

TEST_F(Recipe, TheClientReachesTheDaemonOnAnotherAddress)
{
    ASSERT_TRUE(m_runtime.isValid());
    QProcess server;
    server.setProcessEnvironment(environment());
    server.start("bash", {script(), "server", "--listen", "127.0.0.2", "--port", "0"});
    QByteArray announced;
    while (!announced.contains("listening") && server.waitForReadyRead(60000))
        announced += server.readAllStandardOutput();
    const QRegularExpressionMatch match =
        QRegularExpression(R"(srvis01s listening on 127\.0\.0\.2:(\d+))").match(QString::fromUtf8(announced));
    ASSERT_TRUE(match.hasMatch()) << announced.toStdString() << server.readAllStandardError().toStdString();
    const QString port = match.captured(1);

    // The daemon took the address given, not every address: 127.0.0.1 has no daemon.
    QProcess ping;
    ping.start(qEnvironmentVariable("QX_BIN_DIR") + "/srvis01s", {"--ping", "127.0.0.1:" + port});
    ASSERT_TRUE(ping.waitForFinished(30000));
    EXPECT_EQ(ping.exitCode(), 1) << ping.readAllStandardOutput().toStdString();

    QProcess client;
    QProcessEnvironment clientEnvironment = environment();
    clientEnvironment.insert("STAGEHAND_PASSWORD", "admin");
    client.setProcessEnvironment(clientEnvironment);
    const QString picture = m_runtime.filePath("screen.png");
    client.start("bash", {script(), "--server", "127.0.0.2:" + port, "--screenshot", picture});
    ASSERT_TRUE(client.waitForFinished(120000));
    const QString errors = QString::fromUtf8(client.readAllStandardError());
    EXPECT_EQ(client.exitCode(), 0) << errors.toStdString();
    EXPECT_FALSE(QImage(picture).isNull()) << errors.toStdString();

    ::kill(pid_t(server.processId()), SIGTERM);
    ASSERT_TRUE(server.waitForFinished(30000));
    const QString log = QString::fromUtf8(server.readAllStandardError());
    // The screen logged in over the network, as the user the client named.
    EXPECT_TRUE(log.contains("user 'ADMIN' logged in")) << log.toStdString();
}

// A client option given to the server and the other way round is refused
// rather than ignored.
TEST_F(Recipe, OptionsOfTheOtherSideAreRefused)
{
    ASSERT_TRUE(m_runtime.isValid());
    QProcess client;
    client.setProcessEnvironment(environment());
    client.start("bash", {script(), "--listen", "127.0.0.2"});
    ASSERT_TRUE(client.waitForFinished(30000));
    EXPECT_EQ(client.exitCode(), 2);
    EXPECT_TRUE(client.readAllStandardError().contains("--listen belongs to 'run.sh server'"));
}

}  // namespace
