#include "lang/LangCommon.h"

#include <QDir>

QString LanguageFolderCode(const QString& uiCodePage)
{
    const QString page = uiCodePage.trimmed();
    if (page == QLatin1String("936")) return QStringLiteral("CHS");
    if (page == QLatin1String("950")) return QStringLiteral("CHT");
    // 1252 is the Western code page that the host reports as "437".
    if (page == QLatin1String("437") || page == QLatin1String("1252")) return QStringLiteral("ENG");
    return {};
}

QString LanguagePackageFileName(const TLangHost& host, const QString& packageName)
{
    const QString fileName = packageName + QStringLiteral(".Lng");
    const QString code = LanguageFolderCode(host.uiCodePage);
    if (code.isEmpty() || host.installFolder.isEmpty()) return fileName;
    const QDir folder(QDir(host.installFolder).filePath(QStringLiteral("MultiLanguage/") + code));
    if (!folder.exists()) return fileName;
    return folder.filePath(fileName);
}
