/*
 * Finds a help page by trying candidate files from the most to the least specific.
 */
#include "suite/HelpTopics.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace qx::suite {

namespace {

bool isPlainName(const QString& name)
{
    // Letters, digits, "_" and "-" only, at most 64 of them, so a book or topic can never name
    // "..", a separator or a drive.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    return pattern.match(name).hasMatch();
}

QString firstExisting(const QDir& folder, const QStringList& names)
{
    for (const QString& name : names)
        if (QFileInfo(folder.filePath(name)).isFile()) return folder.filePath(name);
    return QString();
}

}  // namespace

QString helpPage(const QString& clientPath, const QString& book, const QString& topic)
{
    // Without an installation path there is no help, rather than a path relative to the working
    // folder.
    if (clientPath.isEmpty()) return QString();
    const QDir help(QDir(clientPath).filePath(QStringLiteral("Help")));
    const QString bookName = book.trimmed();
    const QString topicName = topic.trimmed();
    if (isPlainName(bookName)) {
        const QDir bookFolder(help.filePath(bookName));
        QStringList pages;
        // Example: book "ABC" and topic "form1" try Help/ABC/form1.html, then form1.htm,
        // index.html and index.htm. A topic such as "form 1" goes straight to the index pages.
        if (isPlainName(topicName)) pages << topicName + QStringLiteral(".html") << topicName + QStringLiteral(".htm");
        pages << QStringLiteral("index.html") << QStringLiteral("index.htm");
        const QString page = firstExisting(bookFolder, pages);
        if (!page.isEmpty()) return page;
    }
    return firstExisting(help, {QStringLiteral("index.html"), QStringLiteral("index.htm")});
}

}  // namespace qx::suite
