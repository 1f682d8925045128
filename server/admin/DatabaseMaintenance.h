#pragma once
// Whole-database work of srvis01s-admin: the integrity check, the backup and
// the restore of a backup (for PostgreSQL through its own tools,
// PostgresBackup.h). A backup is a consistent copy even while the daemon
// writes (SQLite's backup copies one snapshot); a restore replaces the
// database's contents in one step and, on SQLite, is refused while a daemon
// serves the database.

#include "core/Database.h"

namespace qx::server::admin {

struct CheckReport {
    int schemaVersion = 0;
    QStringList problems;  // empty: the database is whole
};

// The schema version, that every table of the schema is there and readable,
// and for SQLite its own integrity and foreign-key checks; for a database of
// the current schema also every stored condition and formula the grammar
// refuses and every stored definition that names something missing.
CheckReport checkDatabase(Database& db);

// The name the database replaced by a restore is kept under, beside it:
// NAME.replaced-YYYYMMDD-HHMMSS.
QString replacedCopyName(const QString& databaseName);

// Copies the database to a new file (an existing one is not overwritten);
// the copy is checked before it is kept.
void backupDatabase(const DatabaseSettings& settings, const QString& backupFile);
// Replaces the database's contents with a backup that passes the check and
// whose schema this program knows, after keeping a copy of the database as
// it was; where the copy is, empty when there was no database.
QString restoreDatabase(const DatabaseSettings& settings, const QString& backupFile);

}  // namespace qx::server::admin
