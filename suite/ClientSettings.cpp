/*
 * Finds the client installation folder in the registry, picks a per-user configuration file or the
 * installation's own, and fills a ClientSettings from it, starting from the struct's defaults and
 * the system code page. load only resolves these paths and passes them to fromFile, which does all
 * the reading; fromFile can also be called directly with any folder and file. Module folders
 * listed in the file become "/"-separated folders ending in "/", with C_PKG under the installation
 * folder as the fallback.
 */
#include "suite/ClientSettings.h"

#include "platform/core/CodePage.h"
#include "platform/core/IniFile.h"
#include "platform/core/Registry.h"

#include <QDir>
#include <QFileInfo>

namespace qx::suite {

namespace {
const char* const kConfigFileName = "StagehandC.ini";

bool isAbsoluteFolder(const QString& path)
{
    // A leading "/" or a letter followed by ":" counts as absolute, so "D:\x" passes and "x\y"
    // does not; the "\x" form is handled before this is asked.
    return path.startsWith(u'/') || (path.size() >= 2 && path.at(1) == u':' && path.at(0).isLetter());
}

QString profileConfig(const QString& clientPath)
{
    const QString profileType =
        Registry::readString(QString::fromLatin1(kStagehandKey), QStringLiteral("ProfileType")).trimmed();
    // An unset ProfileType or "0" means there is no per-user profile, so the caller falls back to
    // the installation's file.
    if (profileType.isEmpty() || profileType == QLatin1String("0")) return {};
    const QString user = qEnvironmentVariable("USER");
    if (user.isEmpty()) return {};
    const QString file = clientPath + QStringLiteral("Profile/") + user + u'/' + QString::fromLatin1(kConfigFileName);
    // A profile folder that lacks the file also gives empty, so load reads the shared file instead
    // of a missing one.
    return QFileInfo::exists(file) ? file : QString();
}
}  // namespace

int normalisedCodePage(int codePage)
{
    // Any other page is folded, e.g. 1252 becomes 437, while 950 stays 950.
    return codePage == 936 || codePage == 950 ? codePage : 437;
}

QString folderPath(const QString& path)
{
    QString folder = path.trimmed();
    folder.replace(u'\\', u'/');
    // Empty stays empty so callers can still test for "unknown"; e.g. " C:\App " becomes
    // "C:/App/".
    if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
    return folder;
}

ClientSettings ClientSettings::load()
{
    const QString clientPath =
        folderPath(Registry::readString(QString::fromLatin1(kStagehandKey), QStringLiteral("ClientPath")));
    // With no installation folder there is no file to read, so only the defaults and the system
    // code page apply.
    if (clientPath.isEmpty()) return fromFile(QString(), QString());
    QString ini = profileConfig(clientPath);
    if (ini.isEmpty()) ini = clientPath + QString::fromLatin1(kConfigFileName);
    return fromFile(clientPath, ini);
}

ClientSettings ClientSettings::fromFile(const QString& clientPathText, const QString& iniPath)
{
    ClientSettings s;
    s.clientPath = folderPath(clientPathText);
    // The system code page is the fallback, and the file's UICodePage overrides it only when it
    // parses as a number.
    s.uiCodePage = normalisedCodePage(systemCodePage());
    if (!iniPath.isEmpty() && QFileInfo::exists(iniPath)) {
        s.configFile = iniPath;
        const IniFile ini(iniPath);
        bool ok = false;
        const int page = ini.readString("CodePage", "UICodePage").trimmed().toInt(&ok);
        if (ok) s.uiCodePage = normalisedCodePage(page);
        // Any DBCodePage other than "950", including a missing key, yields 936.
        s.dbCodePage = ini.readString("CodePage", "DBCodePage").trimmed() == QLatin1String("950") ? 950 : 936;
        QString hosts = ini.readString("Server Information", "ComputerName", QStringLiteral("127.0.0.1")).trimmed();
        const QStringList names = hosts.split(u';', Qt::SkipEmptyParts);
        // e.g. "srv1; srv2" gives "srv1"; a value of only ";" leaves the address empty, which
        // serverIsLocal counts as local.
        s.serverAddress = names.isEmpty() ? QString() : names.first().trimmed();
        s.serverPort = ini.readInteger("Server Information", "ServerPort", 211);
        for (const QString& key : ini.keys("WorkDLLPath")) {
            const QString value = ini.readString("WorkDLLPath", key).trimmed();
            if (value.isEmpty()) continue;
            // "\x" lies under the installation folder, "/x" and "D:\x" stand as written.
            if (value.startsWith(u'\\'))
                s.moduleFolders << folderPath(s.clientPath + value.mid(1));
            else if (isAbsoluteFolder(value))
                s.moduleFolders << folderPath(value);
            else
                s.moduleFolders << folderPath(s.clientPath + value);
        }
    }
    // The C_PKG default also applies when the file exists but lists no non-empty folder.
    if (s.moduleFolders.isEmpty() && !s.clientPath.isEmpty())
        s.moduleFolders << s.clientPath + QStringLiteral("C_PKG/");
    return s;
}

bool ClientSettings::serverIsLocal() const
{
    // The comparison uses a trimmed lower-case copy, so "LocalHost " counts as local.
    const QString a = serverAddress.trimmed().toLower();
    return a.isEmpty() || a == QLatin1String("127.0.0.1") || a == QLatin1String("localhost") ||
           a == QLatin1String("::1");
}

}  // namespace qx::suite
