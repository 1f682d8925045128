// The user's default voucher formats in UserDef.ini: keys that hold "=",
// deleting by "<New>", and files that are no INI file at all.

#include "../lib/TempInstallation.h"
#include "lib/AlertLog.h"
#include "settings/UserDefINI.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Each test gets a fresh TempInstallation, and its folder serves as the client path, so
// UserDef.ini sits directly in it and nothing carries over between tests.
class UserDefIniTest : public ::testing::Test {
protected:
    TempInstallation installation;

    QString iniFile() const { return installation.path() + QStringLiteral("/UserDef.ini"); }
    // The file is opened WriteOnly, which truncates it, so each call replaces the whole content
    // with exactly these bytes; a failed open ends only this helper, not the calling test.
    void writeFile(const QByteArray& bytes) const
    {
        QFile file(iniFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Every alert-log line written so far.
    QString alertLog() const
    {
        // Every file in the alert-log folder is joined, so the tests compare total sizes before
        // and after a load to see whether any new line was written.
        QString text;
        const QDir folder(AlertLogFolder());
        for (const QString& name : folder.entryList(QDir::Files)) {
            QFile file(folder.filePath(name));
            if (file.open(QIODevice::ReadOnly)) text += QString::fromUtf8(file.readAll());
        }
        return text;
    }
};

TEST_F(UserDefIniTest, TheFileIsUserDefIniInTheClientPath)
{
    // A separator is added only when the folder lacks one, so both spellings give a single slash
    // before UserDef.ini.
    EXPECT_EQ(TUserDefIni::FileNameIn(QStringLiteral("/opt/qrx")), QStringLiteral("/opt/qrx/UserDef.ini"));
    EXPECT_EQ(TUserDefIni::FileNameIn(QStringLiteral("/opt/qrx/")), QStringLiteral("/opt/qrx/UserDef.ini"));
    EXPECT_EQ(TUserDefIni().FileName(), iniFile()) << "the host's ClientPath";
}

TEST_F(UserDefIniTest, KeysWithEqualSignsRoundTripAndNewDeletesInAnyCase)
{
    TUserDefIni ini(installation.path());
    EXPECT_EQ(ini.GetVoucherFormat("KPVR42", "MB001='5A'"), QStringLiteral("<New>")) << "no file yet";
    ini.SetVoucherFormat("KPVR42", "MB001='5A' and MB002='5101'", QStringLiteral("标准格式"));
    ini.SetVoucherFormat("KPVR42", "MB001='D2'", QStringLiteral("简式"));
    EXPECT_EQ(ini.GetVoucherFormat("KPVR42", "MB001='5A' and MB002='5101'"), QStringLiteral("标准格式"));

    const TUserDefIni again(installation.path());
    EXPECT_EQ(again.GetVoucherFormat("KPVR42", "MB001='5A' and MB002='5101'"), QStringLiteral("标准格式"));
    EXPECT_EQ(again.GetVoucherFormat("KPVR42", "MB001='D2'"), QStringLiteral("简式"));
    // The stored key is the report name, an underscore, then the condition with each "=" written
    // as $EQUAL$, so the first "=" on the line is the one that splits key from value.
    EXPECT_TRUE(again.Lines().contains(QStringLiteral("KPVR42_MB001$EQUAL$'5A' and MB002$EQUAL$'5101'=标准格式")))
        << again.Lines().join('\n').toStdString();

    for (const char* reset : {"<New>", "<NEW>", "<new>"}) {
        SCOPED_TRACE(reset);
        // A real format is stored first so that each reset has an entry to remove.
        ini.SetVoucherFormat("KPVR42", "MB001='D2'", QStringLiteral("简式"));
        ini.SetVoucherFormat("KPVR42", "MB001='D2'", QString::fromLatin1(reset));
        EXPECT_EQ(ini.GetVoucherFormat("KPVR42", "MB001='D2'"), QStringLiteral("<New>"));
        // A fresh load also reads "<New>", so the reset removed the line from the file, not just
        // from this object.
        EXPECT_EQ(TUserDefIni(installation.path()).GetVoucherFormat("KPVR42", "MB001='D2'"), QStringLiteral("<New>"));
    }
    ini.DeleteVoucherFormat("KPVR42", "MB001='5A' and MB002='5101'");
    // With the last entry deleted, Lines() is empty, so no section header is left behind either.
    EXPECT_EQ(TUserDefIni(installation.path()).Lines(), QStringList()) << "nothing is left";
}

TEST_F(UserDefIniTest, MalformedFilesGiveTheDefaultsALogLineAndKeepTheOtherReports)
{
    const struct {
        const char* name;
        QByteArray bytes;
        QString keptFormat;  // what KPVR01_K1 reads before any write
    } cases[] = {
        {"garbage bytes", QByteArray("\x00\xff\xfe\x81garbage\x00\x9f", 11), QStringLiteral("<New>")},
        {"a loose line", QByteArray("this is no ini file\n[VoucherFormatDef]\nKPVR01_K1=A4\n"), QStringLiteral("A4")},
        {"a truncated entry", QByteArray("[VoucherFormatDef]\nKPVR01_K1=A4\nKPVR02_K", 38), QStringLiteral("A4")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same installation is reused, so each case overwrites the B5 entry written by the one
        // before.
        writeFile(c.bytes);
        const QString logBefore = alertLog();
        TUserDefIni ini(installation.path());
        EXPECT_EQ(ini.GetVoucherFormat("KPVR01", "K1"), c.keptFormat);
        EXPECT_EQ(ini.GetVoucherFormat("KPVR42", "K9"), QStringLiteral("<New>"));
        EXPECT_GT(alertLog().size(), logBefore.size()) << "the problem is in the alert log";
        EXPECT_TRUE(alertLog().contains(QStringLiteral("UserDef.ini")));

        // Rewriting the file after a malformed load must keep the entries that could still be
        // read.
        ini.SetVoucherFormat("KPVR42", "K9", QStringLiteral("B5"));
        const TUserDefIni reread(installation.path());
        EXPECT_EQ(reread.GetVoucherFormat("KPVR42", "K9"), QStringLiteral("B5"));
        EXPECT_EQ(reread.GetVoucherFormat("KPVR01", "K1"), c.keptFormat) << "another report's entry survives";
    }
}

TEST_F(UserDefIniTest, AFileThatCannotBeReadIsLoggedAndNeverOverwritten)
{
    // A folder named UserDef.ini makes opening it as a file fail.
    ASSERT_TRUE(QDir().mkpath(iniFile()));  // a folder where the file should be
    const QString logBefore = alertLog();
    TUserDefIni ini(installation.path());
    EXPECT_TRUE(ini.Lines().isEmpty());
    EXPECT_EQ(ini.GetVoucherFormat("KPVR01", "K1"), QStringLiteral("<New>"));
    EXPECT_GT(alertLog().size(), logBefore.size());
    // Writing throws instead of deleting the folder to put a file there.
    EXPECT_ANY_THROW(ini.SetVoucherFormat("KPVR01", "K1", QStringLiteral("A4")));
    EXPECT_TRUE(QFileInfo(iniFile()).isDir()) << "nothing was put in its place";
}

}  // namespace
