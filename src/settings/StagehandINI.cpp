/*
 * Reads the host shell's client (TStagehandIniC) and server (TStagehandIniS) configuration from
 * the registry and an INI file. Each constructor calls load. load first calls locate to find the
 * installation folder and the configuration file, trying the user's profile folder and then the
 * installation folder. It then opens the file with readConfiguration, reads the values, recomputes
 * the convert modes from the code pages just read, and reads the work folders. Current() goes
 * through currentConfiguration, which keeps one instance per type behind a mutex and rebuilds it
 * when the stamp of the registry file, the system code page or the INI file changes. Failures are
 * recorded in ErrorCode rather than thrown.
 */
#include "settings/StagehandINI.h"

#include "lib/AlertLog.h"
#include "lib/HostPath.h"
#include "lib/PasswordScrambling.h"
#include "platform/core/CodePage.h"
#include "platform/core/IniFile.h"
#include "platform/core/Registry.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMutex>
#include <exception>
#include <optional>

namespace {

const QString kMissingHostKey = QStringLiteral("E;000015");
const QString kNoServerHost = QStringLiteral("E;000016");

// Folds every code page other than 936 and 950 into "437", so later comparisons only ever meet
// three values; a system code page of 1252, for example, gives "437".
QString normalisedSystemCodePage()
{
    const int codePage = qx::systemCodePage();
    return codePage == 936 || codePage == 950 ? QString::number(codePage) : QStringLiteral("437");
}

// What identifies the files a configuration was read from: their names,
// sizes and modification times.
QString fileStamp(const QString& file)
{
    // The stamp has the form "path|size|msecs", so a change in either size or modification time
    // gives a different string and forces a rebuild.
    const QFileInfo info(file);
    return file + QLatin1Char('|') + QString::number(info.size()) + QLatin1Char('|') +
           QString::number(info.lastModified().toMSecsSinceEpoch());
}

// One configuration of a kind per process, read again when its files or the
// system code page change.
template <class Configuration>
Configuration currentConfiguration()
{
    // These statics exist once per template instantiation, so the client and the server
    // configurations each have their own lock, cache and stamp.
    static QMutex lock;
    static std::optional<Configuration> current;
    static QString stamp;
    const QMutexLocker locker(&lock);
    const QString registryStamp =
        fileStamp(qx::Registry::filePath()) + QLatin1Char('|') + QString::number(qx::systemCodePage());
    // The stamp includes the cached instance's IniFileName, which is only known after a load. The
    // check therefore uses the old instance's file, and the stamp is recomputed after emplace with
    // the new one, which can differ, for example when a per-user file has appeared.
    if (!current || stamp != registryStamp + fileStamp(current->IniFileName)) {
        current.emplace();
        stamp = registryStamp + fileStamp(current->IniFileName);
    }
    // Returns a copy made while the lock is held, so callers never share or change the cached
    // instance.
    return *current;
}

bool isTrue(const QString& value)
{
    // The comparison is case-insensitive through toUpper: "yes", "y", "True" and "1" are true,
    // while anything else, including an empty value, is false.
    const QString upper = value.toUpper();
    return upper == QLatin1String("1") || upper == QLatin1String("Y") || upper == QLatin1String("YES") ||
           upper == QLatin1String("TRUE");
}

}  // namespace

// ---------------------------------------------------------------- shared

TStagehandIniBase::TStagehandIniBase() : SystemCodePage(normalisedSystemCodePage())
{
    // The UI code page starts as the system's and the convert modes are computed right away, so an
    // object whose load stops at locate still has consistent modes.
    UICodePage = SystemCodePage;
    computeConvertModes();
}

bool TStagehandIniBase::locate(const QString& pathValue, const QString& fileName, QString& installPath)
{
    const QString key = QString::fromLatin1(qx::kStagehandKey);
    // Any exception from the registry reads is treated like a missing key, so callers only ever
    // see the one error code.
    try {
        if (!qx::Registry::keyExists(key)) {
            ErrorCode = kMissingHostKey;
            return false;
        }
        installPath = ConfiguredPathToLocal(qx::Registry::readString(key, pathValue));
        // When the value is absent, the member's default "0" is kept as the fallback, which means
        // no per-user profile.
        ProfileType = qx::Registry::readString(key, QStringLiteral("ProfileType"), ProfileType);
    } catch (const std::exception&) {
        ErrorCode = kMissingHostKey;  // an unreadable registry is as good as none
        return false;
    }
    // Without an installation folder there is nothing to read; an empty path
    // must not turn into the root folder.
    if (installPath.isEmpty()) return false;
    // The trailing separator lets "Profile/" and the file name be appended directly.
    installPath = IncludeTrailingSeparator(installPath);

    ProfilePath = installPath;
    // Any ProfileType other than empty or "0" selects a per-user folder: an installation folder of
    // "/opt/host/" gives "/opt/host/Profile/<user>/StagehandC.ini".
    if (!ProfileType.isEmpty() && ProfileType != QLatin1String("0")) {
        UserName = CurrentUserName();
        ProfilePath = installPath + QStringLiteral("Profile/") + UserName + QLatin1Char('/');
    }
    IniFileName = ProfilePath + fileName;
    // ProfilePath is reset together with IniFileName, so it always names the folder of the file
    // actually used; UserName stays filled.
    if (!QFileInfo(IniFileName).isFile()) {
        // No file of the user's own: the one of the installation applies.
        ProfilePath = installPath;
        IniFileName = installPath + fileName;
    }
    return true;
}

qx::IniFile TStagehandIniBase::readConfiguration() const
{
    // Any exception while reading is logged, and an empty IniFile is returned instead, so every
    // later read falls back to its default value.
    try {
        return qx::IniFile(IniFileName);
    } catch (const std::exception& error) {
        WriteAlertLog(QStringLiteral("StagehandINI"), QString::fromUtf8(error.what()));
        return qx::IniFile();
    }
}

// The result depends on all three code pages, so load must call this again after UICodePage and
// DBCodePage have been read.
void TStagehandIniBase::computeConvertModes()
{
    const CodePages pages = codePages();
    UIConvertMode = pages.uiConvertMode();
    DBConvertMode = pages.dbConvertMode();
}

void TStagehandIniBase::readWorkFolders(const qx::IniFile& ini, const QString& installPath,
                                        const QString& defaultFolder)
{
    const QString section = QStringLiteral("WorkDLLPath");
    QStringList seen;
    // Each entry becomes "name=folder", with the folder resolved against the installation folder
    // by ResolveWorkFolder; names are compared case-insensitively.
    for (const QString& name : ini.keys(section)) {
        if (seen.contains(name, Qt::CaseInsensitive)) continue;  // the first entry of a name wins
        seen << name;
        WorkDLLPaths << name + QLatin1Char('=') + ResolveWorkFolder(ini.readString(section, name), installPath);
    }
    // Without entries, a single line without a "name=" prefix is added, for example
    // "/opt/host/C_PKG/".
    if (WorkDLLPaths.isEmpty()) WorkDLLPaths << installPath + defaultFolder;
}

// ---------------------------------------------------------------- client

TStagehandIniC::TStagehandIniC()
{
    load();
}

TStagehandIniC TStagehandIniC::Current()
{
    return currentConfiguration<TStagehandIniC>();
}

void TStagehandIniC::load()
{
    // When locate fails, load stops here and every field keeps its default; ClientPath stays as
    // locate left it.
    if (!locate(QStringLiteral("ClientPath"), QStringLiteral("StagehandC.ini"), ClientPath)) return;
    const qx::IniFile ini = readConfiguration();

    LangType = ini.readString(QStringLiteral("Client Components"), QStringLiteral("LangType"), QStringLiteral("ENG"));
    Version = ini.readString(QStringLiteral("ProductVersion"), QStringLiteral("Version"));
    CreateGifBeforeSendEF =
        ini.readString(QStringLiteral("UserDefine"), QStringLiteral("CreateGifBeforeSendEF"), QStringLiteral("Y"));
    UICodePage = ini.readString(QStringLiteral("CodePage"), QStringLiteral("UICodePage"), SystemCodePage);
    DBCodePage = ini.readString(QStringLiteral("CodePage"), QStringLiteral("DBCodePage"), QStringLiteral("936"));
    SupportCallBack = isTrue(
        ini.readString(QStringLiteral("Server Information"), QStringLiteral("SupportCallBack"), QStringLiteral("0")));

    const QString taskCentre = QStringLiteral("TaskMessageCenter Setting");
    AutoCheckNewMsg = ini.readString(taskCentre, QStringLiteral("AutoCheckNewMsg"), QStringLiteral("1"));
    CheckInterval = ini.readString(taskCentre, QStringLiteral("CheckInterval"), QStringLiteral("1"));
    PopupMsg = ini.readString(taskCentre, QStringLiteral("PopupMsg"), QStringLiteral("1"));
    LoginCheck = ini.readString(taskCentre, QStringLiteral("LoginCheck"), QStringLiteral("0"));

    // The convert modes are recomputed now that the code pages from the file are known.
    computeConvertModes();
    readServers(ini);
    // Work folders are read only when readServers found a host, because readServers is what sets
    // ErrorCode at this point.
    if (ErrorCode.isEmpty()) readWorkFolders(ini, ClientPath, QStringLiteral("C_PKG/"));
}

void TStagehandIniC::readServers(const qx::IniFile& ini)
{
    const QString section = QStringLiteral("Server Information");
    QString hosts = ini.readString(section, QStringLiteral("ComputerName"), QStringLiteral("127.0.0.1"));
    const int port = ini.readInteger(section, QStringLiteral("ServerPort"), 211);
    // Names are trimmed and blank ones dropped: "hostA; ;hostB;" gives ["hostA", "hostB"].
    if (hosts.endsWith(QLatin1Char(';'))) hosts.chop(1);

    // Blank names (";;") name no server and are skipped.
    QStringList names;
    for (const QString& name : hosts.split(QLatin1Char(';')))
        if (!name.trimmed().isEmpty()) names << name.trimmed();
    // With no name left, ErrorCode is set and Servers stays unassigned.
    if (names.isEmpty()) {
        ErrorCode = kNoServerHost;
        return;
    }
    // Bounds are rows 0..1 and columns 0..n-1: for two hosts, [0,1] is "hostB" and [1,1] is the
    // port.
    qx::VariantArray servers(0, 1, 0, int(names.size()) - 1);
    for (int i = 0; i < names.size(); ++i) {
        servers.at(0, i) = names.at(i);
        servers.at(1, i) = port;
    }
    Servers = servers;
}

// ---------------------------------------------------------------- server

TStagehandIniS::TStagehandIniS() : DBSettings(qx::VariantArray(0, 3, 0, 7))
{
    load();
}

TStagehandIniS TStagehandIniS::Current()
{
    return currentConfiguration<TStagehandIniS>();
}

void TStagehandIniS::load()
{
    // Same fallback as the client: if locate fails, DBSettings keeps the empty array from the
    // constructor.
    if (!locate(QStringLiteral("ServerPath"), QStringLiteral("StagehandS.ini"), ServerPath)) return;
    const qx::IniFile ini = readConfiguration();

    Version = ini.readString(QStringLiteral("ProductVersion"), QStringLiteral("Version"));
    UICodePage = ini.readString(QStringLiteral("CodePage"), QStringLiteral("UICodePage"), SystemCodePage);
    DBCodePage = ini.readString(QStringLiteral("CodePage"), QStringLiteral("DBCodePage"), QStringLiteral("936"));
    // This must run before DBKind is derived, because DBKind reads the main database type from
    // cell [0,3].
    readDatabaseSettings(ini);
    SupportCallBack = isTrue(
        ini.readString(QStringLiteral("DBPasswordCtrl"), QStringLiteral("SupportCallBack"), QStringLiteral("0")));

    const QString dbType = DBSettings.toArray().at(0, 3).toString();
    // The comparison ignores case: "oracle" gives 1, "Db2" gives 2, and the default "MSSQL" gives
    // 0.
    DBKind = dbType.compare(QLatin1String("ORACLE"), Qt::CaseInsensitive) == 0 ? 1
             : dbType.compare(QLatin1String("DB2"), Qt::CaseInsensitive) == 0  ? 2
                                                                               : 0;
    computeConvertModes();
    // Unlike the client, the server reads its work folders unconditionally.
    readWorkFolders(ini, ServerPath, QStringLiteral("S_PKG/"));
}

void TStagehandIniS::readDatabaseSettings(const qx::IniFile& ini)
{
    const QString dbe = QStringLiteral("DBE Setting");
    const QString control = QStringLiteral("DBPasswordCtrl");
    // The array is changed in place inside DBSettings; cells not written here keep the value the
    // constructor's [0..3, 0..7] array gave them.
    qx::VariantArray& db = DBSettings.arrayRef();
    auto text = [&](const QString& section, const char* key, const char* def = "") {
        return ini.readString(section, QString::fromLatin1(key), QString::fromLatin1(def));
    };
    auto number = [&](const QString& section, const char* key, int def) {
        return ini.readInteger(section, QString::fromLatin1(key), def);
    };

    db.at(0, 0) = text(dbe, "MainAlias", "Ostrel");
    db.at(0, 1) = text(dbe, "MainUserName", "sa");
    // The main and temporary passwords pass through DecodeSQLSa before they are stored; the
    // exchange password in row 3 does not.
    db.at(0, 2) = DecodeSQLSa(text(dbe, "XXXXXX"));
    db.at(0, 3) = text(dbe, "MainDBType", "MSSQL");
    db.at(0, 4) = text(dbe, "MainDBName");
    db.at(0, 5) = text(dbe, "MainServerName");
    db.at(0, 6) = number(dbe, "MainConnectionTimeOut", 300);
    db.at(0, 7) = number(dbe, "MainCommandTimeOut", 3000);

    db.at(1, 0) = text(dbe, "TempAlias", "OstrelTemp");
    db.at(1, 1) = text(dbe, "TempUserName", "sa");
    db.at(1, 2) = DecodeSQLSa(text(dbe, "TempPassword"));
    db.at(1, 3) = text(dbe, "TempDBType", "PARADOX");
    db.at(1, 4) = text(dbe, "TempDBName");
    db.at(1, 5) = text(dbe, "TempDriverName", "PostgreSQL");
    db.at(1, 6) = number(dbe, "TempConnectionTimeOut", 300);
    db.at(1, 7) = number(dbe, "TempCommandTimeOut", 3000);

    // Row 2 mixes DBPasswordCtrl keys in columns 0 to 2 with the DBE Setting collation in column
    // 3.
    db.at(2, 0) = text(control, "ComputerName").trimmed();
    db.at(2, 1) = number(control, "ServerPort", 211);
    db.at(2, 2) = number(control, "ClientSocketPort", 1024);
    db.at(2, 3) = text(dbe, "DataBaseCodeOrder", "Chinese_Taiwan_Stroke_BIN");

    db.at(3, 0) = text(dbe, "EctAlias", "EDIDATA");
    db.at(3, 1) = text(dbe, "EctUserName", "sa");
    db.at(3, 2) = text(dbe, "EctPassword");  // kept as stored

    // The system control addresses default to the main database server.
    const QString mainServer = db.at(0, 5).toString();
    // A blank or whitespace-only address falls back to the main server name; a non-blank value is
    // kept untrimmed.
    SystemControlAddress = text(dbe, "SystemControlAddress");
    if (SystemControlAddress.trimmed().isEmpty()) SystemControlAddress = mainServer;
    OtherSystemControlAddress = text(dbe, "OtherSystemControlAddress");
    if (OtherSystemControlAddress.trimmed().isEmpty()) OtherSystemControlAddress = mainServer;
}
