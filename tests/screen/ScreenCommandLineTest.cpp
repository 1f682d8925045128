// The screen started the way ./run.sh starts it (scripts/run-screen.sh over
// a runtime folder): what the person sees on the terminal.

#include "ScreenSession.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>

namespace {

// exitCode stays -1 when the script is killed after the timeout or does not exit normally. Both
// output streams are decoded as UTF-8.
struct ScriptRun {
    int exitCode = -1;
    QString out;
    QString errors;
};

class ScreenCommandLine : public ScreenSession {
protected:
    ScriptRun runScreen(const QStringList& arguments) const
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // HOME and QX_RUNTIME_DIR both point at the test's runtime folder, so the script works in
        // that folder only. BUILD_DIR is the parent of QX_BIN_DIR.
        env.insert(QStringLiteral("HOME"), runtime.path());
        env.insert(QStringLiteral("QX_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("BUILD_DIR"),
                   QDir(qEnvironmentVariable("QX_BIN_DIR")).filePath(QStringLiteral("..")));
        // Removed from the child's environment so a platform chosen for the test process does not
        // pass on to the script.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral("bash"), QStringList{qEnvironmentVariable("QX_TEST_SOURCE_DIR") +
                                                          QStringLiteral("/scripts/run-screen.sh")} +
                                                  arguments);
        ScriptRun run;
        // Waits 120000 ms, two minutes. On timeout the process is killed and reaped, and
        // ADD_FAILURE records the failure without stopping the test; the run returns with exitCode
        // -1.
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "run-screen.sh did not end";
            return run;
        }
        // A crash maps to -1, so tests expecting 0, 1 or 2 fail on it.
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.errors = QString::fromUtf8(process.readAllStandardError());
        return run;
    }
    // Lives inside the runtime folder, so the existence checks look only there.
    QString screenshot() const { return runtime.filePath(QStringLiteral("screen.png")); }
};

}  // namespace

TEST_F(ScreenCommandLine, AScreenshotRunPrintsNothingButErrors)
{
    prepareRuntime(QStringLiteral("936"));
    const ScriptRun run = runScreen({QStringLiteral("--screenshot"), screenshot()});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    EXPECT_TRUE(run.errors.isEmpty()) << run.errors.toStdString();
    EXPECT_FALSE(QImage(screenshot()).isNull());
}

TEST_F(ScreenCommandLine, ACodePageOtherThanTheThreeIsRefusedNamingThem)
{
    // prepareRuntime is not called, and each refused value must exit with 2 and name all three
    // accepted code pages. It must also write neither the screenshot nor registry.ini.
    for (const char* codePage : {"1252", "65001", "english"}) {
        const ScriptRun run = runScreen({QStringLiteral("--codepage"), QString::fromLatin1(codePage),
                                         QStringLiteral("--screenshot"), screenshot()});
        EXPECT_EQ(run.exitCode, 2) << codePage;
        for (const char* offered : {"936", "950", "437"})
            EXPECT_TRUE(run.errors.contains(QLatin1String(offered))) << codePage << ": " << run.errors.toStdString();
        EXPECT_FALSE(QFile::exists(screenshot())) << codePage;
        EXPECT_FALSE(QFile::exists(runtime.filePath(QStringLiteral("registry.ini")))) << codePage;
    }
}

// The server configuration names a database that is not there: the run
// names the file and how to make it, and makes nothing itself.
TEST_F(ScreenCommandLine, AMissingDatabaseIsNamedAndNothingIsCreated)
{
    prepareRuntime(QStringLiteral("437"));
    // Points the server configuration at a database file that the runtime does not contain.
    writeRuntimeFile(QStringLiteral("server/StagehandS.ini"),
                     "[DBE Setting]\nMainDBType=SQLITE\nMainDBName=Elsewhere.db\n");
    const QString missing = runtime.filePath(QStringLiteral("server/Elsewhere.db"));

    const ScriptRun run =
        runScreen({QStringLiteral("--codepage"), QStringLiteral("437"), QStringLiteral("--screenshot"), screenshot()});
    // Any nonzero exit code is accepted here, whereas the Chinese cases require exactly 1.
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("No such database: ") + missing)) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains(QStringLiteral("srvis01s-admin init"))) << run.errors.toStdString();
    // The message must give only the init command as the way to create the database.
    EXPECT_FALSE(run.errors.contains(QStringLiteral("migrate"))) << run.errors.toStdString();
    EXPECT_FALSE(QFile::exists(missing));
}

// On a Chinese interface the shell tells the missing database in its words.
TEST_F(ScreenCommandLine, AMissingDatabaseIsToldInTheInterfaceLanguage)
{
    for (const auto& [codePage, told] : {std::pair{"936", "数据库 %1 不存在 (可用 “srvis01s-admin init” 创建)。"},
                                         std::pair{"950", "數據庫 %1 不存在 (可用 “srvis01s-admin init” 創建)。"}}) {
        SCOPED_TRACE(codePage);
        prepareRuntime(QString::fromLatin1(codePage));
        writeRuntimeFile(QStringLiteral("server/StagehandS.ini"),
                         "[DBE Setting]\nMainDBType=SQLITE\nMainDBName=Elsewhere.db\n");
        const QString missing = runtime.filePath(QStringLiteral("server/Elsewhere.db"));
        const ScriptRun run = runScreen({QStringLiteral("--codepage"), QString::fromLatin1(codePage),
                                         QStringLiteral("--screenshot"), screenshot()});
        // The message is compared with the %1 placeholder replaced by the full path of the missing
        // file.
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.errors.contains(QString::fromUtf8(told).arg(missing))) << run.errors.toStdString();
        EXPECT_FALSE(QFile::exists(missing));
    }
}
