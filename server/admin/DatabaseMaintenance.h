#pragma once
// Whole-database work of srvis01s-admin: the integrity check, and for SQLite
// the online backup and the restore of a backup. A backup is a consistent
// copy even while the daemon writes (SQLite's backup copies one snapshot);
// a restore replaces the database's contents in one step and is refused
// while a daemon serves the database.

#include "core/Database.h"

namespace qx::server::admin {

struct CheckReport {
    int schemaVersion = 0;
    QStringList problems;  // empty: the database is whole
};

// The schema version, that every table of the schema is there and readable,
// and for SQLite its own integrity and foreign-key checks.
CheckReport checkDatabase(Database& db);

// Copies the SQLite database to a new file (an existing one is not
// overwritten); the copy is checked before it is kept.
void backupDatabase(const DatabaseSettings& settings, const QString& backupFile);
// Replaces the SQLite database's contents with a checked backup.
void restoreDatabase(const DatabaseSettings& settings, const QString& backupFile);

}  // namespace qx::server::admin
