/*
 * Finds the installation folder and interface code page through the registry and StagehandC.ini,
 * and uses them to look up the shell's texts, the server's reasons and Qt's own texts in language
 * packages. Each public function reads the installation again through installation(). With no
 * folder, the text functions return the designed or given text unchanged, and useShellQtTexts
 * passes an empty folder on.
 */
#include "ShellLanguage.h"

#include "platform/core/IniFile.h"
#include "platform/core/LanguagePackage.h"
#include "platform/core/QtTexts.h"
#include "platform/core/Registry.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

struct Installation {
    QString folder;  // "/"-ended; empty when there is none
    int uiCodePage = 936;
};

Installation installation()
{
    Installation found;
    QString folder = qx::Registry::readString(QString::fromLatin1(qx::kStagehandKey), QStringLiteral("ClientPath"))
                         .trimmed()
                         .replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (folder.isEmpty()) return found;
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    const QString config = folder + QStringLiteral("StagehandC.ini");
    // A folder counts only when its StagehandC.ini exists; otherwise folder stays empty and the
    // code page stays 936.
    if (!QFileInfo::exists(config)) return found;
    found.folder = folder;
    found.uiCodePage = qx::IniFile(config).readInteger("CodePage", "UICodePage", found.uiCodePage);
    return found;
}

// The source text as a pattern: "%1"... match any value, the rest literally.
QRegularExpression sourcePattern(const QString& source)
{
    static const QRegularExpression placeholder(QStringLiteral("%[1-9]"));
    QString pattern;
    qsizetype from = 0;
    // Each "%1" to "%9" becomes a lazy capture and the text between them is escaped, so "Database
    // %1 is missing" matches any database name between the literal parts.
    for (auto it = placeholder.globalMatch(source); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        pattern += QRegularExpression::escape(source.mid(from, m.capturedStart() - from)) + QStringLiteral("(.*?)");
        from = m.capturedEnd();
    }
    pattern += QRegularExpression::escape(source.mid(from));
    if (pattern.endsWith(QLatin1String("(.*?)"))) pattern.chop(1);  // a value at the end takes the rest
    return QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption);
}

}  // namespace

QString shellText(const QString& window, const char* id, const QString& designed)
{
    const Installation at = installation();
    if (at.folder.isEmpty()) return designed;
    const QString shown =
        qx::languagePackageMessage(qx::languagePackagePath(at.folder, at.uiCodePage, window), QLatin1String(id));
    // The fallback is taken only on a null string, not on an empty one.
    return shown.isNull() ? designed : shown;
}

QString shellMessage(const char* id, const char* designed)
{
    return shellText(QStringLiteral("Stagehand"), id, QString::fromUtf8(designed));
}

QString shellServerText(const QString& text)
{
    const Installation at = installation();
    if (at.folder.isEmpty()) return text;
    const QString package = qx::languagePackagePath(at.folder, at.uiCodePage, QStringLiteral("ServerTexts"));
    for (const qx::SourceText& known : qx::languagePackageSourceTexts(package)) {
        // The match is not anchored, so the known text may sit inside a longer reason; the first
        // source that matches wins.
        const QRegularExpressionMatch m = sourcePattern(known.source).match(text);
        if (!m.hasMatch()) continue;
        QString shown = known.shown;
        for (int i = 1; i <= m.lastCapturedIndex(); ++i)
            shown.replace(QLatin1Char('%') + QString::number(i), m.captured(i));
        // The text around the match is kept: with source "Database %1 is missing" and shown "X
        // %1", the reason "Error: Database sales is missing." becomes "Error: X sales.".
        return text.left(m.capturedStart()) + shown + text.mid(m.capturedEnd());
    }
    return text;
}

void useShellQtTexts()
{
    const Installation at = installation();
    qx::useQtTexts(at.folder, at.uiCodePage);
}
