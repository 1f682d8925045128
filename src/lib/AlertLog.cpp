/*
 * Builds the path of an alert log file from the host's registry key or the running program's
 * folder, a tag and a date stamp, then appends one time-stamped line to it. WriteAlertLog chains
 * AlertLogFolder, AlertLogFileName and AppendLogLine. Each entry opens, appends to and closes the
 * file, so no handle or other state is kept between calls.
 */
#include "lib/AlertLog.h"

#include "lib/HostPath.h"
#include "platform/core/Registry.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <exception>

QString GetStagehandPath()
{
    // Registry reads may raise; any std::exception ends the lookup with an empty path.
    try {
        const QString key = QString::fromLatin1(qx::kStagehandKey);
        if (!qx::Registry::keyExists(key)) return {};
        QString path = qx::Registry::readString(key, QStringLiteral("ClientPath"));
        // ServerPath is read only when ClientPath is empty or absent.
        if (path.isEmpty()) path = qx::Registry::readString(key, QStringLiteral("ServerPath"));
        return ConfiguredPathToLocal(path);
    } catch (const std::exception&) {
        return {};  // an unreadable registry counts as a missing key
    }
}

namespace {

QString hostProgramFolder()
{
    // /proc/self/exe links to the process's executable, so this is the host program's folder, not
    // this library's.
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

QString dateStamp(const QString& period, const QDate& day)
{
    // The comparison is exact, so a lowercase "m" or "y" gives a daily stamp.
    if (period == QLatin1String("M")) return day.toString(QStringLiteral("yyyyMM"));
    if (period == QLatin1String("Y")) return day.toString(QStringLiteral("yyyy"));
    return day.toString(QStringLiteral("yyyyMMdd"));
}

}  // namespace

QString AlertLogFolder()
{
    QString folder = GetStagehandPath();
    if (folder.isEmpty()) folder = hostProgramFolder();
    return IncludeTrailingSeparator(folder) + QStringLiteral("Log");
}

QString AlertLogFileName(const QString& folder, const QString& tag, const QString& period, const QDate& day)
{
    QString safeTag = tag;
    // A tag "a/b" becomes "a_b", so the name stays inside the log folder.
    safeTag.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    safeTag.remove(QChar(0));
    QString name = QStringLiteral("Alert_") + safeTag + QLatin1Char('_') + dateStamp(period, day);
    if (!safeTag.contains(QLatin1Char('.'))) name += QStringLiteral(".log");
    return IncludeTrailingSeparator(folder) + name;
}

bool AppendLogLine(const QString& fileName, const QString& line)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(QFileInfo(fileName).absolutePath())) return false;
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    const QByteArray bytes = (line + QStringLiteral("\r\n")).toUtf8();
    const bool written = file.write(bytes) == bytes.size();
    // The file is closed before its error is checked, so a failure while flushing on close also
    // returns false.
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

bool WriteAlertLog(const QString& tag, const QString& text, const QString& period)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString fileName = AlertLogFileName(AlertLogFolder(), tag, period, now.date());
    return AppendLogLine(fileName, QLatin1Char('[') + now.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss:zzz")) +
                                       QStringLiteral("] ") + text);
}
