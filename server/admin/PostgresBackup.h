#pragma once
// Backup and restore of a PostgreSQL database with PostgreSQL's own tools:
// pg_dump writes one consistent snapshot of the configured schema (custom
// format), pg_restore brings it back. Around them the same rules as for
// SQLite: a backup never overwrites a file and is read back before it is
// kept; a restore keeps the schema it replaces under a dated name, and puts
// it back when the restored one fails the check or comes from a newer
// program.

#include "core/ServerConfig.h"

namespace qx::server::admin {

void backupPostgres(const DatabaseSettings& settings, const QString& backupFile);

// The name of the kept schema.
QString restorePostgres(const DatabaseSettings& settings, const QString& backupFile);

}  // namespace qx::server::admin
