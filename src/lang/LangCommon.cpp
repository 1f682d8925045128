#include "lang/LangCommon.h"
#include "lib/CodePages.h"

#include <QDir>

QString LanguageFolderCode(const QString& uiCodePage)
{
    return CodePageId(uiCodePage).languageFolder();
}

QString LanguagePackageFileName(const TLangHost& host, const QString& packageName)
{
    const QString fileName = packageName + QStringLiteral(".Lng");
    const QString code = LanguageFolderCode(host.uiCodePage);
    if (code.isEmpty() || host.installFolder.isEmpty()) return fileName;
    // For install folder "/opt/app" and code "CHT" this is "/opt/app/MultiLanguage/CHT".
    const QDir folder(QDir(host.installFolder).filePath(QStringLiteral("MultiLanguage/") + code));
    // An unknown code page, no install folder or a missing language folder all give just the bare
    // file name.
    if (!folder.exists()) return fileName;
    return folder.filePath(fileName);
}
