#include "ShellLanguage.h"

#include "platform/core/IniFile.h"
#include "platform/core/LanguagePackage.h"
#include "platform/core/Registry.h"

#include <QFileInfo>

QString shellText(const QString& window, const char* id, const QString& designed)
{
    QString folder = qx::Registry::readString(QString::fromLatin1(qx::kStagehandKey), QStringLiteral("ClientPath"))
                         .trimmed()
                         .replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (folder.isEmpty()) return designed;
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    const QString config = folder + QStringLiteral("StagehandC.ini");
    if (!QFileInfo::exists(config)) return designed;
    const int codePage = qx::IniFile(config).readInteger("CodePage", "UICodePage", 936);
    const QString shown =
        qx::languagePackageMessage(qx::languagePackagePath(folder, codePage, window), QLatin1String(id));
    return shown.isNull() ? designed : shown;
}
