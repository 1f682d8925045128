// The shell run as a program against a small test module.

#include "HostingFixture.h"
#include "ShellProcess.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

namespace {

class Shell : public ::testing::Test {
protected:
    ShellRun run(const QStringList& arguments, const QMap<QString, QString>& variables = {})
    {
        return runShell(m_dir.path(), arguments, variables);
    }

    // A client configuration naming an application server on another address.
    void configureServer(const QString& address, quint16 port)
    {
        QDir(m_dir.path()).mkpath("client");
        writeFile(m_dir.filePath("registry.ini"),
                  "[HKEY_LOCAL_MACHINE\\Software\\QRX\\Stagehand]\nClientPath=" + m_dir.filePath("client/") + "\n");
        writeFile(m_dir.filePath("client/StagehandC.ini"),
                  QStringLiteral("[Server Information]\nComputerName=%1\nServerPort=%2\n").arg(address).arg(port));
    }

    static void writeFile(const QString& path, const QString& text)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    QTemporaryDir m_dir;
};

}  // namespace

TEST_F(Shell, RunsAScreenThatClosesItselfAndReportsItsResult)
{
    ASSERT_TRUE(m_dir.isValid());
    const ShellRun r =
        run({"HOSTTEST1C", "--verbose", "--start-key", "close", "--action", "10", "--rights", "0xF7", "--param", "P1"});
    EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
    EXPECT_EQ(r.lines, QStringList({"notification 0x100", "notification 0x110", "notification 0x140",
                                    "notification 0x120", "notification 0x130",
                                    "result code: 509",  // 0x1FD: host 0x08 took the change command
                                    "result value: 9|close|P1"}));
}

// A registry file that is not one is named as such, not taken for a
// registry without a server address.
TEST_F(Shell, AGarbledRegistryFileIsNamed)
{
    ASSERT_TRUE(m_dir.isValid());
    QFile registry(m_dir.filePath("registry.ini"));
    ASSERT_TRUE(registry.open(QIODevice::WriteOnly));
    registry.write("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR garbage where the keys should be\n");
    registry.close();
    const ShellRun r = run({"HOSTTEST1C"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.errors.contains("The registry file " + m_dir.filePath("registry.ini") + " cannot be read"))
        << r.errors.toStdString();
    EXPECT_FALSE(r.errors.contains("No application server address")) << r.errors.toStdString();
}

TEST_F(Shell, WritesAScreenshotOfTheShownScreen)
{
    ASSERT_TRUE(m_dir.isValid());
    const QString file = m_dir.filePath("screen.png");
    const ShellRun r = run({"HOSTTEST1C", "--verbose", "--screenshot", file});
    EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
    EXPECT_EQ(r.lines, QStringList({"notification 0x100", "notification 0x110", "notification 0x140",
                                    "notification 0x130", "result code: 511", "result value: 0||"}));
    const QImage image(file);
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.width(), 100);
}

// A run that asks for nothing but the picture writes nothing else: no
// notifications, no results, none of the platform's diagnostics.
TEST_F(Shell, AScreenshotRunPrintsNothingButErrors)
{
    ASSERT_TRUE(m_dir.isValid());
    const QString file = m_dir.filePath("quiet.png");
    const ShellRun r = run({"HOSTTEST1C", "--screenshot", file});
    EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
    EXPECT_TRUE(r.lines.isEmpty()) << r.lines.join('\n').toStdString();
    EXPECT_TRUE(r.errors.isEmpty()) << r.errors.toStdString();
    EXPECT_FALSE(QImage(file).isNull());
}

TEST_F(Shell, RunsAScreenModally)
{
    ASSERT_TRUE(m_dir.isValid());
    const ShellRun r = run({"HOSTTEST1C", "--verbose", "--modal", "--start-key", "close", "--start-value", "7"});
    EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
    ASSERT_GE(r.lines.size(), 4);
    EXPECT_EQ(r.lines.mid(0, 2), QStringList({"notification 0x100", "notification 0x110"}));
    EXPECT_TRUE(r.lines.contains("notification 0x130"));
    EXPECT_TRUE(r.lines.contains("modal result: 0|close|"));
    EXPECT_EQ(r.lines.last(), "result value: 0|close|");
}

TEST_F(Shell, ReportsAModuleThatCannotBeLoaded)
{
    ASSERT_TRUE(m_dir.isValid());
    const ShellRun r = run({"NOSUCH9C"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.errors.contains("NOSUCH9C.so")) << r.errors.toStdString();
    EXPECT_TRUE(r.lines.isEmpty());
}

TEST_F(Shell, RejectsABadNumber)
{
    ASSERT_TRUE(m_dir.isValid());
    const ShellRun r = run({"HOSTTEST1C", "--rights", "lots"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.errors.contains("--rights")) << r.errors.toStdString();
}

// Off-screen nobody can press OK: the run ends, naming where it looked.
// Both with a password given and without one (the password window would
// otherwise wait), the unreachable server is told before anything else.
TEST_F(Shell, OffscreenWithoutServerEndsNamingAddressAndPort)
{
    ASSERT_TRUE(m_dir.isValid());
    const quint16 port = portWithoutServer(QHostAddress("127.0.0.2"));
    ASSERT_NE(port, 0);
    configureServer("127.0.0.2", port);
    const QString screenshot = m_dir.filePath("screen.png");
    for (const auto& password : {QMap<QString, QString>{}, QMap<QString, QString>{{"STAGEHAND_PASSWORD", "pw"}}}) {
        const ShellRun r = run({"HOSTTEST1C", "--screenshot", screenshot}, password);
        EXPECT_EQ(r.exitCode, 4) << r.errors.toStdString();
        EXPECT_TRUE(r.errors.contains(QStringLiteral("Cannot reach the application server at 127.0.0.2:%1").arg(port)))
            << r.errors.toStdString();
        EXPECT_EQ(r.errors.count("Cannot reach"), 1) << r.errors.toStdString();
        EXPECT_FALSE(QFile::exists(screenshot));
    }
}

// Without --screenshot but with nothing to draw on, the shell is off-screen
// too: a numbered message is written with its id and answered with its only
// button, and the screen that stays open is closed rather than waited for.
TEST_F(Shell, OffscreenAnswersAMessageWithItsOnlyButton)
{
    ASSERT_TRUE(m_dir.isValid());
    const ShellRun r = run({"HOSTTEST1C", "--verbose", "--start-key", "tell"});
    EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
    EXPECT_TRUE(r.errors.contains("stagehand: message [I 000123]")) << r.errors.toStdString();
    EXPECT_EQ(r.lines.last(), "result value: 0|tell|");
}

TEST_F(Shell, OffscreenScreenThatStaysOpenIsClosed)
{
    ASSERT_TRUE(m_dir.isValid());
    for (const QStringList& mode : {QStringList{}, QStringList{"--modal"}}) {
        const ShellRun r = run(QStringList{"HOSTTEST1C", "--verbose", "--start-key", "stay"} + mode);
        EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
        EXPECT_TRUE(r.lines.contains("notification 0x130")) << r.lines.join('\n').toStdString();
        EXPECT_EQ(r.lines.last(), "result value: 0|stay|");
    }
}

// An error that the screen's own code lets escape (here from a timer) is
// told once and the run goes on: the screen still closes itself and the
// shell reports how it ended.
TEST_F(Shell, AnErrorNothingCaughtIsToldOnceAndTheRunGoesOn)
{
    ASSERT_TRUE(m_dir.isValid());
    const ShellRun r = run({"HOSTTEST1C", "--verbose", "--start-key", "raise"});
    EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
    EXPECT_EQ(r.errors.count("The shell test screen's timer failed."), 1) << r.errors.toStdString();
    EXPECT_TRUE(r.errors.contains("stagehand: message The shell test screen's timer failed."))
        << r.errors.toStdString();
    EXPECT_EQ(r.lines.last(), "result value: 0|raise|");
}

// A question that leaves the choice to a person ends the run instead.
TEST_F(Shell, OffscreenQuestionWithoutDefaultEndsTheRun)
{
    ASSERT_TRUE(m_dir.isValid());
    const ShellRun r = run({"HOSTTEST1C", "--verbose", "--start-key", "ask"});
    EXPECT_EQ(r.exitCode, 3) << r.errors.toStdString();
    EXPECT_TRUE(r.errors.contains("stagehand: message Keep the shell test screen open?")) << r.errors.toStdString();
    EXPECT_TRUE(
        r.errors.contains("stagehand: ended (exit code 3): a message asks a question that only a person "
                          "can answer"))
        << r.errors.toStdString();
    EXPECT_FALSE(r.lines.join('\n').contains("result code")) << r.lines.join('\n').toStdString();
}
