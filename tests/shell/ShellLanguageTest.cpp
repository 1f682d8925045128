// Every message the shell itself tells a user comes in the interface
// language of the installation: a module that cannot be loaded, a bad
// command line (the shell's words and the parser's), a question nobody is
// there to answer, a server that cannot be reached, the help text.

#include "ShellProcess.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// One row per interface code page: codePage goes into UICodePage, and each text is a fragment
// expected in the shell's error output, or in its standard output for help.
struct Language {
    int codePage;
    const char* cannotLoad;
    const char* notANumber;
    const char* unknownOption;
    const char* nobodyAnswers;
    const char* unreachable;  // followed by the address
    const char* help;
    const char* notOpened;  // a document the screen asked to open off-screen
};

// A failing case is named by its code page rather than by the struct's raw bytes.
void PrintTo(const Language& l, std::ostream* os)
{
    *os << l.codePage;
}

// Each parameter builds its own temporary installation, and every run starts the shell with that
// directory.
class ShellLanguage : public ::testing::TestWithParam<Language> {
protected:
    // An installation on the code page whose server is at `address`.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath("client"));
        // The language packages are linked in from the source tree under client/, the directory
        // ClientPath names.
        ASSERT_TRUE(QFile::link(qEnvironmentVariable("QX_TEST_SOURCE_DIR") + "/resources/lang/MultiLanguage",
                                dir.filePath("client/MultiLanguage")));
        // ClientPath ends with a slash and points at the client directory made above.
        write(dir.filePath("registry.ini"),
              "[HKEY_LOCAL_MACHINE\\Software\\QRX\\Stagehand]\nClientPath=" + dir.filePath("client/") + "\n");
        configureServer("127.0.0.1", 2110);
    }
    // StagehandC.ini is rewritten whole, so the code page is written again on every call along
    // with the new address and port.
    void configureServer(const QString& address, quint16 port)
    {
        write(dir.filePath("client/StagehandC.ini"),
              QStringLiteral("[CodePage]\nUICodePage=%1\n[Server Information]\nComputerName=%2\nServerPort=%3\n")
                  .arg(GetParam().codePage)
                  .arg(address)
                  .arg(port));
    }
    // An assertion that fails here returns only from this helper, so the calling test still goes
    // on.
    static void write(const QString& path, const QString& text)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }
    ShellRun run(const QStringList& arguments) { return runShell(dir.path(), arguments); }

    QTemporaryDir dir;
};

TEST_P(ShellLanguage, TellsEveryFailureInTheInterfaceLanguage)
{
    const Language& l = GetParam();
    // Checks the exit code and that the error output contains the text, and prints the whole
    // output when either check fails.
    const auto expectTold = [](const ShellRun& r, int exitCode, const QString& text) {
        EXPECT_EQ(r.exitCode, exitCode) << r.errors.toStdString();
        EXPECT_TRUE(r.errors.contains(text))
            << "expected: " << text.toStdString() << "\ntold: " << r.errors.toStdString();
    };
    // Exit codes: 1 for a module that cannot be loaded, 2 for a bad command line from the shell's
    // own checks or the parser, 3 for a question only a person can answer, and 0 when an open is
    // skipped off-screen.
    expectTold(run({"NOSUCH9C"}), 1, QString::fromUtf8(l.cannotLoad));
    expectTold(run({"HOSTTEST1C", "--rights", "lots"}), 2, QString::fromUtf8(l.notANumber));
    expectTold(run({"HOSTTEST1C", "--bogus"}), 2, QString::fromUtf8(l.unknownOption));
    expectTold(run({"HOSTTEST1C", "--start-key", "ask"}), 3, QString::fromUtf8(l.nobodyAnswers));
    expectTold(run({"HOSTTEST1C", "--start-key", "open"}), 0, QString::fromUtf8(l.notOpened));

    const quint16 port = portWithoutServer(QHostAddress("127.0.0.2"));
    ASSERT_NE(port, 0);
    configureServer("127.0.0.2", port);
    expectTold(run({"HOSTTEST1C", "--screenshot", dir.filePath("screen.png")}), 4,
               QString::fromUtf8(l.unreachable) + QStringLiteral("127.0.0.2:%1").arg(port));
}

TEST_P(ShellLanguage, ExplainsItsCommandLineInTheInterfaceLanguage)
{
    // Help ends with exit code 0 and is read from the shell's output lines, not from its errors.
    const ShellRun r = run({"--help"});
    EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
    EXPECT_TRUE(r.lines.join('\n').contains(QString::fromUtf8(GetParam().help))) << r.lines.join('\n').toStdString();
}

// The name generator turns the code pages into the case names CP936, CP950 and CP437.
INSTANTIATE_TEST_SUITE_P(
    CodePages, ShellLanguage,
    ::testing::Values(
        Language{936, "无法载入 ", "--rights 需要一个数字, 而不是“lots”", "未知的选项“bogus”。",
                 "stagehand: 已结束 (退出码 3): 有一个信息提出了只有人才能回答的问题", "无法连接应用服务器 ",
                 "用户代号。", "stagehand: 无人值守时不打开 (open): /nowhere/report.xls"},
        Language{950, "無法載入 ", "--rights 需要一個數字, 而不是“lots”", "未知的選項“bogus”。",
                 "stagehand: 已結束 (退出碼 3): 有一個信息提出了只有人才能回答的問題", "無法連接應用服務器 ",
                 "用戶代號。", "stagehand: 無人值守時不打開 (open): /nowhere/report.xls"},
        Language{437, "Cannot load ", "--rights expects a number, got \"lots\"", "Unknown option 'bogus'.",
                 "stagehand: ended (exit code 3): a message asks a question that only a person can answer",
                 "Cannot reach the application server at ", "User ID.",
                 "stagehand: not opened off-screen (open): /nowhere/report.xls"}),
    [](const ::testing::TestParamInfo<Language>& page) { return "CP" + std::to_string(page.param.codePage); });

}  // namespace
