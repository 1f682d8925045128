// The shell run as a program against a small test module.

#include "HostingFixture.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct ShellRun {
    int exitCode = -1;
    QStringList lines;
    QString errors;
};

class Shell : public ::testing::Test {
protected:
    ShellRun run(const QStringList& arguments)
    {
        const QString bin = binDir();
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Nothing of the real machine: no registry file, no home folder.
        env.insert("QX_REGISTRY", m_dir.filePath("registry.ini"));
        env.insert("HOME", m_dir.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(env);
        process.start(bin + "/stagehand", QStringList{"--module-dir", bin} + arguments);
        ShellRun result;
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "the shell did not end";
            return result;
        }
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        result.errors = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    QTemporaryDir m_dir;
};

}  // namespace

TEST_F(Shell, RunsAScreenThatClosesItselfAndReportsItsResult)
{
    ASSERT_TRUE(m_dir.isValid());
    const ShellRun r =
        run({"HOSTTEST1C", "--start-key", "close", "--action", "10", "--rights", "0xF7", "--param", "P1"});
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
    const ShellRun r = run({"HOSTTEST1C", "--screenshot", file});
    EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
    EXPECT_EQ(r.lines, QStringList({"notification 0x100", "notification 0x110", "notification 0x140",
                                    "notification 0x130", "result code: 511", "result value: 0||"}));
    const QImage image(file);
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.width(), 100);
}

TEST_F(Shell, RunsAScreenModally)
{
    ASSERT_TRUE(m_dir.isValid());
    const ShellRun r = run({"HOSTTEST1C", "--modal", "--start-key", "close", "--start-value", "7"});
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
