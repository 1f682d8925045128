#pragma once
// The few client settings the suite's services need, read from the
// installation's client configuration "StagehandC.ini" (the folder is the
// registry value ClientPath of HKEY_LOCAL_MACHINE\Software\QRX\Stagehand; with
// ProfileType other than "0", the file in Profile/<user>/ wins when present):
//
//   [CodePage]            UICodePage     936, 950 or 437 (default: the system's)
//                         DBCodePage     936 or 950, the database's texts (default 936)
//   [Server Information]  ComputerName   application servers, ";"-separated;
//                                        the first one is used (default 127.0.0.1)
//                         ServerPort     default 211
//   [WorkDLLPath]         name=folder    folders holding module libraries,
//                                        relative ones under ClientPath
//                                        (default ClientPath/C_PKG)
//
// Paths may be written with "\" or "/". A snapshot: read once, never written.

#include <QString>
#include <QStringList>

namespace qx::suite {

struct ClientSettings {
    QString clientPath;    // installation folder, "/"-separated, ending in "/"; empty when unknown
    QString configFile;    // the StagehandC.ini read; empty when none
    int uiCodePage = 936;  // 936 Simplified, 950 Traditional Chinese, 437 English
    int dbCodePage = 936;  // the code page the database's texts are kept in
    QString serverAddress = QStringLiteral("127.0.0.1");
    int serverPort = 211;
    QStringList moduleFolders;  // absolute, each ending in "/"

    static ClientSettings load();
    // The settings of a configuration file under a given installation folder.
    static ClientSettings fromFile(const QString& clientPath, const QString& iniPath);

    // True when the services reach the server in this process.
    bool serverIsLocal() const;
};

// 936, 950 or 437: any other code page counts as 437 (English).
int normalisedCodePage(int codePage);
// "\" becomes "/"; a trailing "/" is added to a non-empty folder.
QString folderPath(const QString& path);

}  // namespace qx::suite
