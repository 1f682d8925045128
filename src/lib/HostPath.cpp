/*
 * Turns suite configuration values into Linux paths, user names and address checks.
 * ResolveWorkFolder decides from the raw text whether a value is absolute or relative to the
 * installation folder. Only after that does it convert backslashes and add the trailing "/".
 */
#include "lib/HostPath.h"

#include <pwd.h>
#include <unistd.h>

QString ConfiguredPathToLocal(const QString& path)
{
    QString local = path;
    local.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return local;
}

QString IncludeTrailingSeparator(const QString& path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

namespace {

bool hasDriveLetter(const QString& value)
{
    // Matches a letter followed by ":", as in "E:\X".
    return value.size() >= 2 && value.at(1) == QLatin1Char(':') && value.at(0).isLetter();
}

}  // namespace

QString ResolveWorkFolder(const QString& value, const QString& basePath)
{
    QString folder;
    // Tested on the raw text: "\Mods" with base "/opt/app/" gives "/opt/app/Mods/", while "/Mods"
    // stays "/Mods/".
    if (value.startsWith(QLatin1Char('\\')))
        folder = basePath + value.mid(1);
    else if (value.startsWith(QLatin1Char('/')) || hasDriveLetter(value))
        folder = value;
    else
        folder = basePath + value;
    return IncludeTrailingSeparator(ConfiguredPathToLocal(folder));
}

QString CurrentUserName()
{
    // The account database rather than $USER, which a caller could have
    // changed; $USER only when the account has no entry.
    if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    // Reached only when getpwuid finds no entry or no name for the effective user.
    return qEnvironmentVariable("USER");
}

bool IsLocalHost(const QString& address)
{
    return address == QLatin1String("127.0.0.1");
}
