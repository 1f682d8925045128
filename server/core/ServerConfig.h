#pragma once
// Where the application server keeps its data, read from the server
// configuration file "StagehandS.ini".
//
// The file is found by this rule:
//   1. the environment variable QX_SERVER_CONFIG, naming the file itself;
//   2. otherwise the registry value ServerPath of the Stagehand key, followed
//      by "/StagehandS.ini".
//
// Section [DBE Setting]:
//   MainDBType      SQLITE (also when missing) or POSTGRESQL (PGSQL, POSTGRES)
//   MainDBName      SQLite: the database file, relative paths taken from the
//                   configuration file's folder (default "SrvIS01S.db");
//                   PostgreSQL: the database name (required)
//   MainServerName  PostgreSQL host, optionally "host:port" (default 127.0.0.1)
//   MainServerPort  PostgreSQL port when not given with the host (default 5432)
//   MainUserName    PostgreSQL user
//   MainPassword    PostgreSQL password in plain text; when empty, the client
//                   library's own sources apply (PGPASSWORD, ~/.pgpass)
//   MainSchema      PostgreSQL schema holding the tables (default: the
//                   user's search path)

#include "schema/Migrations.h"

#include <QString>

#include <stdexcept>

namespace qx::server {

struct DatabaseSettings {
    SqlDialect dialect = SqlDialect::SQLite;
    QString databaseName;  // SQLite: file path; PostgreSQL: database
    QString host;
    int port = 0;
    QString user;
    QString password;
    QString schema;
    // Longest a statement may run before it is stopped; 0: no limit
    // ([DBE Setting] StatementSeconds, 60 unless set).
    int statementTimeLimitMs = 60000;
    // SQLite: the file must be there already. A configured database is
    // never made by opening it: a mistyped name would leave an empty file.
    bool mustExist = false;

    static DatabaseSettings sqliteFile(const QString& path);
};

class ConfigError : public std::runtime_error {
public:
    explicit ConfigError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

class ServerConfig {
public:
    // The configuration file by the rule above; empty when neither the
    // environment nor the registry names one.
    static QString configFilePath();
    // Raises ConfigError for an unknown database type or a missing name.
    static DatabaseSettings fromFile(const QString& iniPath);
    // fromFile(configFilePath()); raises ConfigError when no file is named.
    static DatabaseSettings load();
    // A statement time limit that wins over the file's (the daemon's
    // --statement-seconds) for every later fromFile and load; -1: the file's.
    static void overrideStatementSeconds(int seconds);
};

}  // namespace qx::server
