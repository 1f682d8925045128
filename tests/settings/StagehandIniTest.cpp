#include "settings/StagehandINI.h"

#include "lib/HostPath.h"
#include "lib/PasswordScrambling.h"
#include "lib/TempInstallation.h"

#include <gtest/gtest.h>

namespace {

// Runs the body with the system code page given (QX_ACP), restoring it after.
class SystemCodePage {
public:
    explicit SystemCodePage(int codePage) : m_had(qEnvironmentVariableIsSet("QX_ACP")), m_old(qgetenv("QX_ACP"))
    {
        qputenv("QX_ACP", QByteArray::number(codePage));
    }
    ~SystemCodePage()
    {
        if (m_had)
            qputenv("QX_ACP", m_old);
        else
            qunsetenv("QX_ACP");
    }

private:
    bool m_had;
    QByteArray m_old;
};

QStringList hostNames(const qx::Variant& servers)
{
    QStringList names;
    const qx::VariantArray& array = servers.toArray();
    for (int i = array.lowBound(2); i <= array.highBound(2); ++i) names << array.at(0, i).toString();
    return names;
}

QList<int> ports(const qx::Variant& servers)
{
    QList<int> list;
    const qx::VariantArray& array = servers.toArray();
    for (int i = array.lowBound(2); i <= array.highBound(2); ++i) list << array.at(1, i).toInt();
    return list;
}

// ------------------------------------------------------------ client

TEST(StagehandIniC, TheCurrentConfigurationFollowsItsFile)
{
    SystemCodePage systemCodePage(936);
    TempInstallation installation;
    installation.writeFile("StagehandC.ini", "[Client Components]\nLangType=CHT\n");
    EXPECT_EQ(TStagehandIniC::Current().LangType, "CHT");
    EXPECT_EQ(TStagehandIniC::Current().ClientPath, installation.path() + "/");

    installation.writeFile("StagehandC.ini", "[Client Components]\nLangType=CHS\n[CodePage]\nUICodePage=950\n");
    const TStagehandIniC changed = TStagehandIniC::Current();
    EXPECT_EQ(changed.LangType, "CHS");
    EXPECT_EQ(changed.UIConvertMode, 2);

    // Another installation: the registry names another folder.
    TempInstallation other;
    EXPECT_EQ(TStagehandIniC::Current().ClientPath, other.path() + "/");
    EXPECT_EQ(TStagehandIniC::Current().LangType, "ENG") << "the default without a file";
}

TEST(StagehandIniC, MissingRegistryKeyStopsWithE000015)
{
    TempInstallation installation;
    installation.removeKey();
    TStagehandIniC ini;
    EXPECT_EQ(ini.ErrorCode, "E;000015");
    EXPECT_EQ(ini.ClientPath, "");
    EXPECT_TRUE(ini.Servers.isEmpty());
    EXPECT_TRUE(ini.WorkDLLPaths.isEmpty());
}

TEST(StagehandIniC, AnEmptyClientPathEndsTheLoadWithoutAnError)
{
    TempInstallation installation;
    installation.setKey({{"ServerPath", installation.path()}});
    TStagehandIniC ini;
    EXPECT_EQ(ini.ErrorCode, "");
    EXPECT_EQ(ini.ClientPath, "");
    EXPECT_EQ(ini.IniFileName, "");
    EXPECT_TRUE(ini.Servers.isEmpty());
}

TEST(StagehandIniC, WithoutAFileEveryDefaultApplies)
{
    SystemCodePage systemCodePage(936);
    TempInstallation installation;
    TStagehandIniC ini;
    const QString root = installation.path() + "/";
    EXPECT_EQ(ini.ErrorCode, "");
    EXPECT_EQ(ini.ClientPath, root);
    EXPECT_EQ(ini.ProfilePath, root);
    EXPECT_EQ(ini.IniFileName, root + "StagehandC.ini");
    EXPECT_EQ(ini.ProfileType, "0");
    EXPECT_EQ(ini.ProfileName, "Default");
    EXPECT_EQ(ini.UserName, "");
    EXPECT_EQ(ini.LangType, "ENG");
    EXPECT_EQ(ini.Version, "");
    EXPECT_EQ(ini.CreateGifBeforeSendEF, "Y");
    EXPECT_EQ(ini.UICodePage, "936");
    EXPECT_EQ(ini.DBCodePage, "936");
    EXPECT_EQ(ini.SystemCodePage, "936");
    EXPECT_EQ(ini.UIConvertMode, 0);
    EXPECT_EQ(ini.DBConvertMode, 0);
    EXPECT_FALSE(ini.SupportCallBack);
    EXPECT_EQ(hostNames(ini.Servers), QStringList{"127.0.0.1"});
    EXPECT_EQ(ports(ini.Servers), QList<int>{211});
    EXPECT_EQ(ini.WorkDLLPaths, QStringList{root + "C_PKG/"});
    EXPECT_EQ((QStringList{ini.AutoCheckNewMsg, ini.CheckInterval, ini.PopupMsg, ini.LoginCheck}),
              (QStringList{"1", "1", "1", "0"}));
}

TEST(StagehandIniC, ReadsEveryKeyOfTheFile)
{
    TempInstallation installation;
    installation.writeFile("StagehandC.ini", R"([Client Components]
LangType=CHT
[ProductVersion]
Version=9.0
[UserDefine]
CreateGifBeforeSendEF=N
[CodePage]
UICodePage=950
DBCodePage=936
[Server Information]
SupportCallBack=yes
ComputerName=srv1;srv2;
ServerPort=212
[TaskMessageCenter Setting]
AutoCheckNewMsg=0
CheckInterval=5
PopupMsg=0
LoginCheck=1
)");
    TStagehandIniC ini;
    EXPECT_EQ(ini.ErrorCode, "");
    EXPECT_EQ(ini.LangType, "CHT");
    EXPECT_EQ(ini.Version, "9.0");
    EXPECT_EQ(ini.CreateGifBeforeSendEF, "N");
    EXPECT_EQ(ini.UICodePage, "950");
    EXPECT_EQ(ini.UIConvertMode, 2);
    EXPECT_EQ(ini.DBConvertMode, 2);
    EXPECT_TRUE(ini.SupportCallBack);
    EXPECT_EQ(ini.Servers.toArray().dimCount(), 2);
    EXPECT_EQ(ini.Servers.toArray().lowBound(1), 0);
    EXPECT_EQ(ini.Servers.toArray().highBound(1), 1);
    EXPECT_EQ(hostNames(ini.Servers), (QStringList{"srv1", "srv2"}));
    EXPECT_EQ(ports(ini.Servers), (QList<int>{212, 212}));
    EXPECT_EQ((QStringList{ini.AutoCheckNewMsg, ini.CheckInterval, ini.PopupMsg, ini.LoginCheck}),
              (QStringList{"0", "5", "0", "1"}));
}

TEST(StagehandIniC, ServerHostLists)
{
    struct Case {
        QString line;
        QStringList hosts;
        QString error;
    };
    const Case cases[] = {
        {"ComputerName=srv1;srv2;", {"srv1", "srv2"}, ""},
        {"ComputerName= srv1 ; srv2 ", {"srv1", "srv2"}, ""},
        {"ComputerName=srv1;;srv2", {"srv1", "srv2"}, ""},  // a blank name is no server
        {"ComputerName=10.0.0.5", {"10.0.0.5"}, ""},
        {"ComputerName=", {}, "E;000016"},
        {"ComputerName=;", {}, "E;000016"},
        {"ComputerName= ; ", {}, "E;000016"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        TempInstallation installation;
        installation.writeFile("StagehandC.ini", "[Server Information]\n" + c.line + "\n[WorkDLLPath]\nPkg=Mods\n");
        TStagehandIniC ini;
        EXPECT_EQ(ini.ErrorCode, c.error);
        if (c.hosts.isEmpty()) {
            EXPECT_TRUE(ini.Servers.isEmpty());
            EXPECT_TRUE(ini.WorkDLLPaths.isEmpty());  // not read after the error
        } else {
            EXPECT_EQ(hostNames(ini.Servers), c.hosts);
            EXPECT_EQ(ini.WorkDLLPaths, QStringList{"Pkg=" + installation.path() + "/Mods/"});
        }
    }
}

TEST(StagehandIniC, WorkFoldersAreMadeAbsolute)
{
    TempInstallation installation;
    installation.setKey({{"ClientPath", installation.path() + "\\"}});  // a backslash ends the path too
    installation.writeFile("StagehandC.ini", R"([WorkDLLPath]
Relative=Mods
Rooted=\Mods\Sub
Absolute=/srv/modules
Drive=E:\X
Nested=Mods\Sub\
Empty=
Relative=Duplicate
)");
    TStagehandIniC ini;
    const QString root = installation.path() + "/";
    EXPECT_EQ(ini.ClientPath, root);
    EXPECT_EQ(ini.WorkDLLPaths, (QStringList{
                                    "Relative=" + root + "Mods/",
                                    "Rooted=" + root + "Mods/Sub/",
                                    "Absolute=/srv/modules/",
                                    "Drive=E:/X/",
                                    "Nested=" + root + "Mods/Sub/",
                                    "Empty=" + root,
                                }));
}

TEST(StagehandIniC, CodePageModes)
{
    struct Case {
        int system;
        QString uiKey, dbKey;
        QString systemText, ui;
        int uiMode, dbMode;
    };
    const Case cases[] = {
        {936, "", "", "936", "936", 0, 0},
        {950, "", "", "950", "950", 2, 2},  // UI follows the system: Big5 screen, GB database
        {950, "936", "", "950", "936", 4, 0},
        {936, "936", "950", "936", "936", 0, 1},
        {950, "950", "950", "950", "950", 2, 0},
        {1252, "", "", "437", "437", 0, 0},  // neither GB nor Big5 counts as 437
        {437, "936", "936", "437", "936", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system);
        SystemCodePage systemCodePage(c.system);
        TempInstallation installation;
        QString text = "[CodePage]\n";
        if (!c.uiKey.isEmpty()) text += "UICodePage=" + c.uiKey + "\n";
        if (!c.dbKey.isEmpty()) text += "DBCodePage=" + c.dbKey + "\n";
        installation.writeFile("StagehandC.ini", text);
        TStagehandIniC ini;
        EXPECT_EQ(ini.SystemCodePage, c.systemText);
        EXPECT_EQ(ini.UICodePage, c.ui);
        EXPECT_EQ(ini.UIConvertMode, c.uiMode);
        EXPECT_EQ(ini.DBConvertMode, c.dbMode);
    }
}

TEST(StagehandIniC, SupportCallBackTruthValues)
{
    const QPair<QString, bool> cases[] = {
        {"1", true}, {"Y", true}, {"yes", true}, {"True", true}, {"0", false}, {"N", false}, {"on", false},
    };
    for (const auto& [value, expected] : cases) {
        TempInstallation installation;
        installation.writeFile("StagehandC.ini", "[Server Information]\nSupportCallBack=" + value + "\n");
        EXPECT_EQ(TStagehandIniC().SupportCallBack, expected) << value.toStdString();
    }
}

TEST(StagehandIniC, PerUserProfileWithFallBack)
{
    TempInstallation installation;
    const QString root = installation.path() + "/";
    installation.setKey({{"ClientPath", installation.path()}, {"ProfileType", "1"}});
    installation.writeFile("StagehandC.ini", "[Client Components]\nLangType=CHS\n");

    // No file in the user's profile folder: the installation's file applies.
    TStagehandIniC shared;
    EXPECT_EQ(shared.ProfileType, "1");
    EXPECT_EQ(shared.UserName, CurrentUserName());
    EXPECT_FALSE(shared.UserName.isEmpty());
    EXPECT_EQ(shared.ProfilePath, root);
    EXPECT_EQ(shared.IniFileName, root + "StagehandC.ini");
    EXPECT_EQ(shared.LangType, "CHS");

    const QString profile = root + "Profile/" + CurrentUserName() + "/";
    installation.writeFile("Profile/" + CurrentUserName() + "/StagehandC.ini", "[Client Components]\nLangType=CHT\n");
    TStagehandIniC own;
    EXPECT_EQ(own.ProfilePath, profile);
    EXPECT_EQ(own.IniFileName, profile + "StagehandC.ini");
    EXPECT_EQ(own.LangType, "CHT");
    EXPECT_EQ(own.ClientPath, root);

    // Profile type 0 never looks at the profile folder.
    installation.setKey({{"ClientPath", installation.path()}, {"ProfileType", "0"}});
    TStagehandIniC none;
    EXPECT_EQ(none.UserName, "");
    EXPECT_EQ(none.IniFileName, root + "StagehandC.ini");
}

TEST(StagehandIniC, AnUnreadableFileCountsAsMissingAndIsLogged)
{
    TempInstallation installation;
    // A folder in place of the file cannot be read as one.
    QDir().mkpath(installation.path() + "/StagehandC.ini");
    TStagehandIniC ini;
    EXPECT_EQ(ini.ErrorCode, "");
    EXPECT_EQ(ini.LangType, "ENG");
    EXPECT_EQ(hostNames(ini.Servers), QStringList{"127.0.0.1"});
    EXPECT_TRUE(installation.logText().contains("StagehandC.ini"));
}

// ------------------------------------------------------------ server

TEST(StagehandIniS, MissingKeyAndEmptyServerPath)
{
    TempInstallation installation;
    installation.removeKey();
    TStagehandIniS missing;
    EXPECT_EQ(missing.ErrorCode, "E;000015");
    EXPECT_EQ(missing.ServerPath, "");

    // Only a client path: the server side has no folder and reads nothing,
    // rather than taking the root folder for its installation.
    installation.setKey({{"ClientPath", installation.path()}});
    TStagehandIniS clientOnly;
    EXPECT_EQ(clientOnly.ErrorCode, "");
    EXPECT_EQ(clientOnly.ServerPath, "");
    EXPECT_EQ(clientOnly.IniFileName, "");
    EXPECT_TRUE(clientOnly.WorkDLLPaths.isEmpty());
}

TEST(StagehandIniS, DefaultsOfEveryDatabaseSetting)
{
    TempInstallation installation;
    installation.setKey({{"ServerPath", installation.path()}});
    TStagehandIniS ini;
    const QString root = installation.path() + "/";
    EXPECT_EQ(ini.ErrorCode, "");
    EXPECT_EQ(ini.ServerPath, root);
    EXPECT_EQ(ini.IniFileName, root + "StagehandS.ini");
    EXPECT_EQ(ini.WorkDLLPaths, QStringList{root + "S_PKG/"});

    const qx::VariantArray& db = ini.DBSettings.toArray();
    ASSERT_EQ(db.dimCount(), 2);
    EXPECT_EQ(db.highBound(1), 3);
    EXPECT_EQ(db.highBound(2), 7);
    const qx::Variant expected[4][8] = {
        {"Ostrel", "sa", "", "MSSQL", "", "", 300, 3000},
        {"OstrelTemp", "sa", "", "PARADOX", "", "PostgreSQL", 300, 3000},
        {"", 211, 1024, "Chinese_Taiwan_Stroke_BIN", {}, {}, {}, {}},
        {"EDIDATA", "sa", "", {}, {}, {}, {}, {}},
    };
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 8; ++column)
            EXPECT_EQ(db.at(row, column), expected[row][column]) << row << "," << column;
    EXPECT_EQ(ini.SystemControlAddress, "");
    EXPECT_EQ(ini.DBKind, 0);
    EXPECT_FALSE(ini.SupportCallBack);
}

TEST(StagehandIniS, ReadsTheDatabaseSettings)
{
    TempInstallation installation;
    installation.setKey({{"ServerPath", installation.path()}});
    installation.writeFile("StagehandS.ini", QString(R"([ProductVersion]
Version=9.0
[CodePage]
UICodePage=936
DBCodePage=950
[DBE Setting]
MainAlias=Main
MainUserName=admin
XXXXXX=%1
MainDBType=oracle
MainDBName=ERP
MainServerName=dbhost
MainConnectionTimeOut=30
MainCommandTimeOut=60
TempAlias=Tmp
TempUserName=tmpuser
TempPassword=%2
TempDBType=SQLITE
TempDBName=scratch
TempDriverName=QSQLITE
TempConnectionTimeOut=31
TempCommandTimeOut=61
DataBaseCodeOrder=Chinese_PRC_BIN
EctAlias=EDI
EctUserName=edi
EctPassword=%1
OtherSystemControlAddress=ctl2
[DBPasswordCtrl]
ComputerName=  pwhost  
ServerPort=300
ClientSocketPort=2048
SupportCallBack=TRUE
[WorkDLLPath]
Srv=\Server
)")
                                                 .arg(EncodeSQLSa("秘密"), EncodeSQLSa("")));
    TStagehandIniS ini;
    const QString root = installation.path() + "/";
    EXPECT_EQ(ini.Version, "9.0");
    EXPECT_EQ(ini.DBConvertMode, 1);
    const qx::Variant expected[4][8] = {
        {"Main", "admin", "秘密", "oracle", "ERP", "dbhost", 30, 60},
        {"Tmp", "tmpuser", "", "SQLITE", "scratch", "QSQLITE", 31, 61},
        {"pwhost", 300, 2048, "Chinese_PRC_BIN", {}, {}, {}, {}},
        {"EDI", "edi", EncodeSQLSa("秘密"), {}, {}, {}, {}, {}},  // kept as stored
    };
    const qx::VariantArray& db = ini.DBSettings.toArray();
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 8; ++column)
            EXPECT_EQ(db.at(row, column), expected[row][column]) << row << "," << column;
    EXPECT_EQ(ini.SystemControlAddress, "dbhost");  // empty: the main database server
    EXPECT_EQ(ini.OtherSystemControlAddress, "ctl2");
    EXPECT_EQ(ini.DBKind, 1);
    EXPECT_TRUE(ini.SupportCallBack);
    EXPECT_EQ(ini.WorkDLLPaths, QStringList{"Srv=" + root + "Server/"});
}

TEST(StagehandIniS, DatabaseKinds)
{
    const QPair<QString, int> cases[] = {{"ORACLE", 1}, {"Oracle", 1}, {"DB2", 2}, {"db2", 2}, {"MSSQL", 0}, {"", 0}};
    for (const auto& [type, kind] : cases) {
        TempInstallation installation;
        installation.setKey({{"ServerPath", installation.path()}});
        installation.writeFile("StagehandS.ini", "[DBE Setting]\nMainDBType=" + type + "\n");
        EXPECT_EQ(TStagehandIniS().DBKind, kind) << type.toStdString();
    }
}

TEST(StagehandIniS, AnUndecodablePasswordBecomesTheErrorMarker)
{
    TempInstallation installation;
    installation.setKey({{"ServerPath", installation.path()}});
    installation.writeFile("StagehandS.ini", "[DBE Setting]\nXXXXXX=NOT-HEX\n");
    TStagehandIniS ini;
    EXPECT_EQ(ini.DBSettings.toArray().at(0, 2), qx::Variant(kPasswordError));
    EXPECT_TRUE(installation.logText().contains("Programer Message: 解析 Sa 时发生错误!"));
}

}  // namespace
