#pragma once
// What the benchmarks over TCP share: a client logged in to the demo
// company of a benchmark daemon, and the PostgreSQL schema of one run.

#include "ServerBenchData.h"

#include "core/ServerConfig.h"
#include "platform/wire/SocketConnection.h"
#include "sql/SqlQuoting.h"

#include <memory>
#include <optional>
#include <stdexcept>

namespace bench {

// A connection of `user` to the first of `servers`, the others taking over
// when it is lost, logged in to the demo company.
inline std::unique_ptr<qx::SocketConnection> connectWithFailover(
    const QList<qx::ServerAddress>& servers, const QString& user, const QString& password,
    int callTimeoutMs = qx::SocketConnection::kDefaultTimeoutMs)
{
    auto connection = std::make_unique<qx::SocketConnection>();
    connection->setAddress(servers.first().address);
    connection->setPort(servers.first().port);
    connection->setFailoverServers(servers.mid(1));
    connection->setUserName(user);
    connection->setPassword(password);
    connection->setCallTimeout(callTimeoutMs);
    const qx::Variant result = connection->AppServer()->call(QStringLiteral("Connect"), {demoLogin(user)});
    if (result.toInt() != 0) throw std::runtime_error("the server refused the login");
    return connection;
}

// A connection of `user` to the daemon on `port`, logged in to the demo company.
inline std::unique_ptr<qx::SocketConnection> connectAs(quint16 port, const QString& user, const QString& password,
                                                       int callTimeoutMs = qx::SocketConnection::kDefaultTimeoutMs)
{
    return connectWithFailover({{QStringLiteral("127.0.0.1"), port}}, user, password, callTimeoutMs);
}

// The PostgreSQL database named by the server configuration in
// QX_BENCH_PG_CONFIG (bench.sh writes one for its throw-away cluster), with a
// schema of this run's own named `prefix`_<pid>; none without it.
inline std::optional<qx::server::DatabaseSettings> benchPostgres(const QString& prefix)
{
    const QString config = qEnvironmentVariable("QX_BENCH_PG_CONFIG");
    if (config.isEmpty()) return std::nullopt;
    qx::server::DatabaseSettings s = qx::server::ServerConfig::fromFile(config);
    s.schema = QStringLiteral("%1_%2").arg(prefix).arg(QCoreApplication::applicationPid());
    return s;
}

inline void dropSchema(qx::server::DatabaseSettings settings)
{
    const QString schema = settings.schema;
    settings.schema.clear();
    qx::server::Database admin(settings);
    admin.runAffected(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(qx::sql::quoteIdentifier(schema)));
}

}  // namespace bench
