#pragma once
// The host shell's installation and configuration, read once when the
// object is created and read-only afterwards: TStagehandIniC for the client
// ("StagehandC.ini"), TStagehandIniS for the application-server machine
// ("StagehandS.ini"). Nothing is ever written back.
//
// Folders are Linux paths (see lib/HostPath.h for how the suite's
// drive-letter and backslash values are read): every folder ends in "/",
// backslashes in configured values are separators, a work folder starting
// with a backslash is relative to the installation folder.
//
// A load never fails: callers judge it by ErrorCode ("E;000015" when the
// host's registry key is missing, "E;000016" when no server host name is
// configured) and by whether the installation folder and Servers are filled.

#include "lib/CodePages.h"
#include "platform/core/Variant.h"

#include <QString>
#include <QStringList>

namespace qx {
class IniFile;
}

// What the client and server configurations share: identity, profile and
// code pages.
struct TStagehandIniBase {
    QString UserName;  // filled only when a per-user profile is in use
    QString ProfileType = QStringLiteral("0");
    QString ProfileName = QStringLiteral("Default");
    QString UICodePage;  // "936", "950" or "437"
    QString DBCodePage = QStringLiteral("936");
    QString SystemCodePage;    // "936", "950", else "437"
    quint8 UIConvertMode = 0;  // 2: UI 950; 4: UI 936 on a 950 system; else 0
    quint8 DBConvertMode = 0;  // 2: UI 950 with DB 936; 1: UI 936 with DB 950
    bool SupportCallBack = false;
    QString IniFileName;  // the configuration file that was read
    QString ProfilePath;  // its folder
    QString ErrorCode;
    QString Version;
    QStringList WorkDLLPaths;  // "name=folder/" lines, folders absolute

    // The three code pages as one value.
    CodePages codePages() const { return {CodePageId(SystemCodePage), CodePageId(UICodePage), CodePageId(DBCodePage)}; }

protected:
    TStagehandIniBase();
    // Reads the installation folder from the registry value `pathValue` and
    // finds the configuration file. False when the key is missing (ErrorCode
    // set) or the value is empty.
    bool locate(const QString& pathValue, const QString& fileName, QString& installPath);
    // The configuration file; an unreadable one counts as missing and is
    // noted in the alert log.
    qx::IniFile readConfiguration() const;
    void computeConvertModes();
    void readWorkFolders(const qx::IniFile& ini, const QString& installPath, const QString& defaultFolder);
};

// The client side: where the application servers are and where the host
// looks for module libraries.
class TStagehandIniC : public TStagehandIniBase {
public:
    // Reads the configuration now; Current() is what the process uses.
    TStagehandIniC();
    // The configuration as last read: read again only when the registry
    // file or the configuration file has changed since.
    static TStagehandIniC Current();

    // Two-dimensional [0..1, 0..n-1]: [0, i] host name, [1, i] port (Int32).
    // Unassigned when no server is configured.
    qx::Variant Servers;
    QString ClientPath;  // installation folder
    QString LangType;
    QString CreateGifBeforeSendEF;
    // Task message centre.
    QString AutoCheckNewMsg;
    QString CheckInterval;
    QString PopupMsg;
    QString LoginCheck;

private:
    void load();
    void readServers(const qx::IniFile& ini);
};

// The application-server machine: database connections and the addresses of
// the suite's system control.
class TStagehandIniS : public TStagehandIniBase {
public:
    TStagehandIniS();
    static TStagehandIniS Current();

    // Two-dimensional [0..3, 0..7]: row 0 main database (alias, user,
    // password, type, database, server, connection and command time-outs),
    // row 1 temporary database (driver name in column 5), row 2 password
    // control (host, port, client socket port) and the collation in column 3,
    // row 3 exchange database (alias, user, stored password).
    qx::Variant DBSettings;
    QString ServerPath;  // installation folder
    QString SystemControlAddress;
    QString OtherSystemControlAddress;
    int DBKind = 0;  // 1 ORACLE, 2 DB2, else 0

private:
    void load();
    void readDatabaseSettings(const qx::IniFile& ini);
};
