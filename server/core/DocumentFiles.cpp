/*
 * Maps attachment DocIDs to files in a Documents folder derived from the database's location, and
 * removes files that no ATTACH row names. checkedDocId accepts only the text of a UUID without
 * braces, so documentPath never joins client text to the folder. removeUnusedDocuments checks
 * given ids after their rows are gone; unusedDocuments scans the whole folder against every DocID,
 * sparing files younger than minimumAge.
 */
#include "core/DocumentFiles.h"

#include "core/ServerConfig.h"
#include "platform/core/Dispatch.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUuid>

namespace qx::server {

namespace {

const char* const kDocumentFolder = "Documents";

int rowsNaming(Database& db, const QString& docId)
{
    return db
        .selectValue(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                         .arg(quoteIdentifier(QStringLiteral("ATTACH")), quoteIdentifier(QStringLiteral("DocID"))),
                     {docId})
        .toInt();
}

}  // namespace

QString documentFolder(const Database& db)
{
    QString base;
    if (db.dialect() == SqlDialect::SQLite) {
        base = QFileInfo(db.settings().databaseName).absolutePath();
    } else {
        const QString config = ServerConfig::configFilePath();
        if (config.isEmpty())
            throw DispatchError(QStringLiteral("No server configuration names a folder for attachments"));
        base = QFileInfo(config).absolutePath();
    }
    return QDir(base).filePath(QString::fromLatin1(kDocumentFolder));
}

QString checkedDocId(const QString& text)
{
    const QString id = text.trimmed();
    const QUuid uuid = QUuid::fromString(id);
    // The text must match its own re-rendered UUID once lowered, so a UUID in braces is rejected
    // while upper case is accepted and returned lowered.
    if (uuid.isNull() || uuid.toString(QUuid::WithoutBraces) != id.toLower())
        throw DispatchError(QStringLiteral("\"%1\" is no attachment document").arg(text));
    return id.toLower();
}

QString documentPath(const Database& db, const QString& docId)
{
    return QDir(documentFolder(db)).filePath(checkedDocId(docId));
}

void removeUnusedDocuments(Database& db, const QStringList& docIds)
{
    for (const QString& docId : docIds) {
        // Empty ids and ids still named by some row are skipped.
        if (docId.isEmpty() || rowsNaming(db, docId) != 0) continue;
        try {
            // A missing file is not an error here; the result of remove is not looked at.
            QFile::remove(documentPath(db, docId));
        } catch (const DispatchError&) {
            // A DocID not made here has no file of ours.
        }
    }
}

QStringList unusedDocuments(Database& db, std::chrono::seconds minimumAge)
{
    QSet<QString> named;
    for (const QVariantList& row :
         db.selectRows(QStringLiteral("SELECT DISTINCT %1 FROM %2")
                           .arg(quoteIdentifier(QStringLiteral("DocID")), quoteIdentifier(QStringLiteral("ATTACH")))))
        named << row.value(0).toString().trimmed().toLower();
    // With minimumAge of 3600 seconds, only files last modified an hour ago or earlier can be
    // listed.
    const QDateTime settled = QDateTime::currentDateTimeUtc().addSecs(-minimumAge.count());
    QStringList unused;
    const QFileInfoList files = QDir(documentFolder(db)).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& file : files)
        if (!named.contains(file.fileName()) && file.lastModified().toUTC() <= settled) unused << file.fileName();
    return unused;
}

QStringList removeUnusedDocumentFiles(Database& db, std::chrono::seconds minimumAge)
{
    const QDir folder(documentFolder(db));
    QStringList removed;
    for (const QString& name : unusedDocuments(db, minimumAge))
        if (QFile::remove(folder.filePath(name))) removed << name;
    return removed;
}

}  // namespace qx::server
