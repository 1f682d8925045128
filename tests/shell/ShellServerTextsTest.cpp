// The application server's reasons as the shell words them: a known text
// is replaced where it stands, its values kept; anything else is left as the
// server said it.

#include "ShellLanguage.h"
#include "platform/core/Registry.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Each test points QX_REGISTRY at a file in its own temporary directory. TearDown puts back the
// value read when the fixture was built and reloads, so later tests see the former registry.
class ShellServerTexts : public ::testing::Test {
protected:
    // An installation with the shipped packages on the code page.
    void install(int codePage)
    {
        ASSERT_TRUE(dir.isValid());
        QFile::link(qEnvironmentVariable("QX_TEST_SOURCE_DIR") + "/resources/lang/MultiLanguage",
                    dir.filePath("MultiLanguage"));
        // Only the code page is configured; no server is needed to translate texts.
        write(dir.filePath("StagehandC.ini"), QStringLiteral("[CodePage]\nUICodePage=%1\n").arg(codePage));
        write(dir.filePath("registry.ini"),
              "[HKEY_LOCAL_MACHINE\\Software\\QRX\\Stagehand]\nClientPath=" + dir.path() + "/\n");
        useRegistry(dir.filePath("registry.ini"));
    }
    void useRegistry(const QString& file)
    {
        // The variable alone changes nothing until qx::Registry::reload reads it again.
        qputenv("QX_REGISTRY", QFile::encodeName(file));
        qx::Registry::reload();
    }
    void TearDown() override
    {
        qputenv("QX_REGISTRY", oldRegistry);
        qx::Registry::reload();
    }
    static void write(const QString& path, const QString& text)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    QTemporaryDir dir;
    // Captured when the fixture is constructed, before install or useRegistry change the variable.
    QByteArray oldRegistry = qgetenv("QX_REGISTRY");
};

TEST_F(ShellServerTexts, KnownReasonsAreWordedWithTheirValuesWhereTheyStand)
{
    install(950);
    struct Case {
        const char* told;
        const char* shown;
    };
    // Values inside a known text, such as the path with a space or the 30 seconds, are carried
    // into the translation, and a leading "Connect: " or "host:2110: " stays where it stands. A
    // text the package does not know comes back unchanged.
    for (const Case c : {Case{"Connect: No such database: /srv/my data.db (\"srvis01s-admin init\" creates one).",
                              "Connect: 數據庫 /srv/my data.db 不存在 (可用 “srvis01s-admin init” 創建)。"},
                         Case{"host:2110: Too many failed logins; try again in 30 seconds",
                              "host:2110: 登錄失敗次數過多, 請在 30 秒後再試"},
                         Case{"Invalid user name or password", "用戶名或密碼錯誤"},
                         Case{"Something the package does not know", "Something the package does not know"}}) {
        EXPECT_EQ(shellServerText(QString::fromUtf8(c.told)), QString::fromUtf8(c.shown));
    }
}

TEST_F(ShellServerTexts, WithoutAnInstallationTheServersWordsStay)
{
    ASSERT_TRUE(dir.isValid());
    // none.ini is never written, so no installation is found and the text comes back as the server
    // said it.
    useRegistry(dir.filePath("none.ini"));
    EXPECT_EQ(shellServerText("Invalid user name or password"), QStringLiteral("Invalid user name or password"));
}

}  // namespace
