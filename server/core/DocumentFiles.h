#pragma once
// The files behind attachments: they live in the folder "Documents" next to
// the SQLite database, or next to the server configuration for PostgreSQL,
// named by their DocID (a UUID the server makes); no client text becomes a
// path. A file lives as long as an ATTACH row names it.

#include "core/Database.h"

#include <chrono>

namespace qx::server {

QString documentFolder(const Database& db);
// The file of a document; raises DispatchError for a DocID not made here.
QString documentPath(const Database& db, const QString& docId);
// The DocID in its one spelling; raises DispatchError for anything else.
QString checkedDocId(const QString& text);

// Removes the files of these attachment documents that no ATTACH row refers
// to any more; called after the rows went, outside their transaction.
void removeUnusedDocuments(Database& db, const QStringList& docIds);

// The DocIDs of the files in the folder that no ATTACH row names, of any
// company, and that are older than minimumAge: a file is written before
// its row, so a younger one may be on its way in.
QStringList unusedDocuments(Database& db, std::chrono::seconds minimumAge);
// Removes those files; returns the names of the ones removed.
QStringList removeUnusedDocumentFiles(Database& db, std::chrono::seconds minimumAge);

}  // namespace qx::server
