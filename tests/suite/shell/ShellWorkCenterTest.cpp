// The host shell started as a program on an installation whose registry file
// names the suite's classes: the screen it runs gets the real work centre,
// logged in with the shell's login, and reaches the services through it.

#include "admin/DemoData.h"
#include "core/Database.h"
#include "platform/wire/PasswordHash.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

void writeText(const QString& path, const QString& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(text.toUtf8());
}

// Builds the registry file's class sections, each naming a shared library and its factory: seven
// classes come from libqxsuite.so and the SrvIS01S.Class1 server from libsrvis01s_core.so. With
// bin "/b", the pick window entry reads "[HKEY_CLASSES_ROOT\PickWinS.Class1]",
// "Library=/b/libqxsuite.so", "Factory=CreateLookupWindow".
QString registryEntries(const QString& bin)
{
    const std::pair<const char*, const char*> classes[] = {{"OstrelWorkCenter.Manager", "CreateWorkCenter"},
                                                           {"OstrelWorkCenter.Validator", "CreateValidator"},
                                                           {"OstrelWorkCenter.Counter", "CreateCounter"},
                                                           {"PickWinS.Class1", "CreateLookupWindow"},
                                                           {"CodePadC.Class1", "CreateCodePad"},
                                                           {"AnnexC.Class1", "CreateAnnex"},
                                                           {"DocVaultC.DVClass1", "CreateDocVault"}};
    QString text;
    for (const auto& [progId, factory] : classes)
        text +=
            QStringLiteral("[HKEY_CLASSES_ROOT\\%1]\nLibrary=%2/libqxsuite.so\nFactory=%3\n").arg(progId, bin, factory);
    text +=
        QStringLiteral("[HKEY_CLASSES_ROOT\\SrvIS01S.Class1]\nLibrary=%1/libsrvis01s_core.so\nFactory=CreateSrvIS01S\n")
            .arg(bin);
    return text;
}

TEST(SuiteShell, TheScreenGetsTheRealWorkCentreWithTheShellsLogin)
{
    // The argument count and vector are static because QCoreApplication keeps references to them
    // for its whole life; an application already made by another test is reused.
    static int argc = 1;
    static char name[] = "suite_shell_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString bin = qEnvironmentVariable("QX_BIN_DIR");
    ASSERT_FALSE(bin.isEmpty());
    {
        qx::server::Database db(qx::server::DatabaseSettings::sqliteFile(dir.filePath("SrvIS01S.db")));
        db.migrate();
        qx::server::loadDemoData(db, qx::server::DemoOptions{qx::auth::kMinIterations});
    }
    QDir(dir.path()).mkpath("client");
    writeText(dir.filePath("StagehandS.ini"), "[DBE Setting]\nMainDBType=SQLITE\nMainDBName=SrvIS01S.db\n");
    writeText(dir.filePath("client/StagehandC.ini"),
              "[CodePage]\nUICodePage=437\n[Server Information]\nComputerName=127.0.0.1\n");
    // ClientPath keeps its trailing slash; ServerPath is the directory holding StagehandS.ini and
    // the database.
    writeText(dir.filePath("registry.ini"),
              QStringLiteral("[HKEY_LOCAL_MACHINE\\Software\\QRX\\Stagehand]\nClientPath=%1/client/\nServerPath=%1/\n")
                      .arg(dir.path()) +
                  registryEntries(bin));

    QProcess shell;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QX_REGISTRY", dir.filePath("registry.ini"));
    env.insert("QX_SERVER_CONFIG", dir.filePath("StagehandS.ini"));
    // HOME and TMPDIR keep anything the shell writes inside the temporary directory, and the
    // offscreen platform lets its windows be made without a display.
    env.insert("HOME", dir.path());
    env.insert("TMPDIR", dir.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    shell.setProcessEnvironment(env);
    // Runs the SUITESHELL1C screen from the build directory as user ADMIN of company DEMO.
    shell.start(bin + "/stagehand", {"SUITESHELL1C", "--verbose", "--module-dir", bin, "--user", "ADMIN", "--company",
                                     "DEMO", "--login3", "DEMO"});
    ASSERT_TRUE(shell.waitForFinished(60000)) << "the shell did not end";
    const QString out = QString::fromUtf8(shell.readAllStandardOutput());
    const QString err = QString::fromUtf8(shell.readAllStandardError());
    EXPECT_EQ(shell.exitCode(), 0) << err.toStdString();
    // The screen's answers joined by '|' must show the validator's text and the work centre's
    // message, proving both were reached through the real work centre.
    EXPECT_TRUE(out.contains(QStringLiteral("result value: 8000|直接人工|The account does not exist!")))
        << out.toStdString() << err.toStdString();
}

}  // namespace
