#pragma once
// Which database a command of srvis01s-admin works on, and whether it may be
// made. A mistyped name must be refused, not answered with a new empty
// database: only init with --create (or with a --database file that does not
// exist yet) and restore make one.

#include "core/Database.h"

namespace qx::server::admin {

struct DatabaseChoice {
    QString databaseFile;  // --database: an SQLite file
    QString configFile;    // --config: a StagehandS.ini
};

// The settings of the chosen database: --database, else --config, else the
// server configuration. A configuration file that is not there is refused.
DatabaseSettings chosenDatabase(const DatabaseChoice& choice);

// The server configuration the settings came from; empty with --database.
QString chosenConfigFile(const DatabaseChoice& choice);

// Refuses an SQLite file that is not there unless the command may make it.
void requireDatabaseFile(const DatabaseSettings& settings, bool mayCreate);

// Refuses to create the tables of a database that has none unless asked to.
void requireCreationAsked(Database& db, bool mayCreate);

}  // namespace qx::server::admin
