#include "export/PlainExportFile.h"

#include <QDir>
#include <QFileInfo>

QString ExportFolder(const QString& clientPath, const QString& userId)
{
    QString base = clientPath;
    if (!base.isEmpty() && !base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
    return base + QStringLiteral("c_data/") + userId;
}

QString ExportFileName(const QString& programCode, const QDateTime& moment)
{
    return programCode + QLatin1Char('_') + moment.toString(QStringLiteral("yyyyMMddhhmmss")) + QStringLiteral(".xls");
}

bool EnsureExportFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (info.isDir()) return true;
    if (info.exists()) return false;  // a file stands in its place
    // A new installation has no export folder yet: make the whole path.
    return QDir().mkpath(folder);
}
