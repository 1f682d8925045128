#pragma once
// Where the exports of a user land: "<client path>c_data/<user>", one file
// per export named after the program and the moment it was made.

#include <QDateTime>
#include <QString>

// The export folder under the client path (with or without its trailing
// separator), without a trailing separator.
QString ExportFolder(const QString& clientPath, const QString& userId);

// "<program>_<yyyyMMddhhmmss>.xls".
QString ExportFileName(const QString& programCode, const QDateTime& moment);

// Creates the folder and whatever is missing above it ("c_data" of a new
// installation); true when it exists afterwards, false when a file stands in
// its way.
bool EnsureExportFolder(const QString& folder);
