/*
 * Reads the database settings from the [DBE Setting] section of a configuration file. load locates
 * the file, from QX_SERVER_CONFIG or the registry's ServerPath, and checks that it exists.
 * fromFile then validates each value and builds DatabaseSettings, throwing ConfigError on bad
 * input. overrideStatementSeconds sets one process-wide value that wins over the file's
 * StatementSeconds in every later fromFile.
 */
#include "core/ServerConfig.h"

#include "platform/core/IniFile.h"
#include "platform/core/Registry.h"

#include <QDir>
#include <QFileInfo>

#include <atomic>

namespace qx::server {

namespace {
const char* const kSection = "DBE Setting";
const char* const kConfigFileName = "StagehandS.ini";
// -1 means no override. It is atomic, so it can be set and read from different threads.
std::atomic<int> g_statementSeconds{-1};

SqlDialect dialectFromType(const QString& type)
{
    const QString t = type.trimmed().toUpper();
    // An empty MainDBType selects SQLite.
    if (t.isEmpty() || t == "SQLITE" || t == "SQLITE3") return SqlDialect::SQLite;
    if (t == "POSTGRESQL" || t == "PGSQL" || t == "POSTGRES" || t == "PSQL") return SqlDialect::PostgreSQL;
    throw ConfigError(QStringLiteral("Unsupported database type \"%1\" in [DBE Setting] MainDBType: "
                                     "use SQLITE or POSTGRESQL.")
                          .arg(type));
}
}  // namespace

ConfigError::ConfigError(const QString& message) : std::runtime_error(message.toStdString()) {}

DatabaseSettings DatabaseSettings::sqliteFile(const QString& path)
{
    DatabaseSettings s;
    s.dialect = SqlDialect::SQLite;
    s.databaseName = path;
    return s;
}

QString ServerConfig::configFilePath()
{
    const QString fromEnv = qEnvironmentVariable("QX_SERVER_CONFIG");
    // The environment variable wins over the registry.
    if (!fromEnv.isEmpty()) return fromEnv;
    const QString serverPath = Registry::readString(QString::fromLatin1(kStagehandKey), QStringLiteral("ServerPath"));
    if (serverPath.trimmed().isEmpty()) return {};
    return QDir(serverPath.trimmed()).filePath(QString::fromLatin1(kConfigFileName));
}

DatabaseSettings ServerConfig::fromFile(const QString& iniPath)
{
    IniFile ini(iniPath);
    // A garbled file would otherwise read as "all defaults": a new empty
    // database beside it, and every login refused.
    if (!ini.problems().isEmpty())
        throw ConfigError(
            QStringLiteral("The server configuration %1 cannot be read: %2").arg(iniPath, ini.problems().first()));
    auto value = [&](const char* key, const QString& def = {}) { return ini.readString(kSection, key, def).trimmed(); };
    DatabaseSettings s;
    // The file's value is checked against 0 to 86400 even when an override replaces it. Its
    // default is the settings' own limit in seconds. StatementSeconds 30 with no override gives
    // 30000 ms.
    const int statementSeconds = ini.readInteger(kSection, "StatementSeconds", s.statementTimeLimitMs / 1000);
    if (statementSeconds < 0 || statementSeconds > 86400)
        throw ConfigError(QStringLiteral("%1: [DBE Setting] StatementSeconds %2 is not 0 to 86400.")
                              .arg(iniPath)
                              .arg(statementSeconds));
    s.statementTimeLimitMs = (g_statementSeconds >= 0 ? int(g_statementSeconds) : statementSeconds) * 1000;
    s.dialect = dialectFromType(value("MainDBType"));
    s.databaseName = value("MainDBName");
    if (s.dialect == SqlDialect::SQLite) {
        if (s.databaseName.isEmpty()) s.databaseName = QStringLiteral("SrvIS01S.db");
        // A relative name is taken from the ini file's directory; an absolute one stays as it is.
        s.databaseName = QFileInfo(iniPath).absoluteDir().absoluteFilePath(s.databaseName);
        s.mustExist = true;
        return s;
    }
    if (s.databaseName.isEmpty())
        throw ConfigError(QStringLiteral("%1: [DBE Setting] MainDBName names no PostgreSQL database.").arg(iniPath));
    QString host = value("MainServerName", QStringLiteral("127.0.0.1"));
    s.port = ini.readInteger(kSection, "MainServerPort", 5432);
    const int colon = host.lastIndexOf(':');
    if (colon > 0) {
        bool ok = false;
        const int port = host.mid(colon + 1).toInt(&ok);
        if (!ok || port <= 0 || port > 65535)
            throw ConfigError(
                QStringLiteral("%1: bad port in [DBE Setting] MainServerName \"%2\".").arg(iniPath, host));
        s.port = port;
        host = host.left(colon);
    }
    // A host left empty falls back to the loopback address.
    s.host = host.isEmpty() ? QStringLiteral("127.0.0.1") : host;
    s.user = value("MainUserName");
    // The password is read untrimmed, unlike the other values, so blanks in it are kept.
    s.password = ini.readString(kSection, "MainPassword");
    s.schema = value("MainSchema");
    return s;
}

void ServerConfig::overrideStatementSeconds(int seconds)
{
    g_statementSeconds = seconds;
}

DatabaseSettings ServerConfig::load()
{
    const QString path = configFilePath();
    if (path.isEmpty())
        throw ConfigError(QStringLiteral("No server configuration: set QX_SERVER_CONFIG to the %1 file, "
                                         "or ServerPath in the registry.")
                              .arg(kConfigFileName));
    if (!QFileInfo::exists(path))
        throw ConfigError(QStringLiteral("The server configuration %1 does not exist.").arg(path));
    return fromFile(path);
}

}  // namespace qx::server
