/*
 * Turns the --database and --config options into database settings, and refuses cases that would
 * otherwise quietly make a new empty database. Both choosers give --database priority, so they
 * agree: with a --database file there is no configuration file. Otherwise the --config file is
 * used, or else the server's default.
 */
#include "admin/DatabaseChoice.h"

#include "admin/AdminCommands.h"
#include "core/ServerConfig.h"

#include <QFile>
#include <QFileInfo>

namespace qx::server::admin {

namespace {

void requireConfigFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        throw AdminRefusal(QStringLiteral("The server configuration %1 does not exist.").arg(path));
}

}  // namespace

QString chosenConfigFile(const DatabaseChoice& choice)
{
    if (!choice.databaseFile.isEmpty()) return {};
    if (!choice.configFile.isEmpty()) return choice.configFile;
    return ServerConfig::configFilePath();
}

DatabaseSettings chosenDatabase(const DatabaseChoice& choice)
{
    if (!choice.databaseFile.isEmpty()) return DatabaseSettings::sqliteFile(choice.databaseFile);
    if (choice.configFile.isEmpty()) return ServerConfig::load();
    // The check comes before the environment is changed, so a mistyped path leaves
    // QX_SERVER_CONFIG untouched.
    requireConfigFile(choice.configFile);
    // The configuration stands for the server configuration in everything
    // read from it, the folder of attachment files among them.
    qputenv("QX_SERVER_CONFIG", QFile::encodeName(choice.configFile));
    return ServerConfig::fromFile(choice.configFile);
}

void requireDatabaseFile(const DatabaseSettings& settings, bool mayCreate)
{
    // Only a missing SQLite file is refused. Other dialects always pass, and so does any file when
    // the command may create it.
    if (settings.dialect != SqlDialect::SQLite || mayCreate || QFileInfo(settings.databaseName).isFile()) return;
    throw AdminRefusal(
        QStringLiteral("No such database: %1 (srvis01s-admin init --create creates one).").arg(settings.databaseName));
}

void requireCreationAsked(Database& db, bool mayCreate)
{
    if (mayCreate || db.schemaVersion() > 0) return;
    throw AdminRefusal(QStringLiteral("The database %1 holds no tables of this server; srvis01s-admin init --create "
                                      "creates them.")
                           .arg(db.settings().databaseName));
}

}  // namespace qx::server::admin
