#pragma once
// The daemon as srvis01s runs it on one database, for the benchmarks that
// reach the server over TCP.

#include "core/DatabasePool.h"
#include "core/UserCredentialStore.h"
#include "daemon/ApplicationServer.h"
#include "daemon/DaemonThread.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace bench {

// loginsPerAddress: how many clients of this machine may log in at once and
// hold a session (every benchmark client comes from the same address and
// logs in as the same user, where real clients are many users). The
// database connections are kept above the sessions of that one user, as
// docs/server-limits.md asks of a daemon's configuration.
inline std::unique_ptr<qx::daemon::DaemonThread> startDaemon(const qx::server::DatabaseSettings& database,
                                                             int loginsPerAddress = 16,
                                                             const QHostAddress& address = QHostAddress::LocalHost)
{
    using namespace qx;
    using namespace qx::server;
    daemon::SessionSettings settings;
    settings.servedClasses = daemon::defaultServedClasses();
    settings.maxLoginsPerAddress = loginsPerAddress;
    settings.maxSessionsPerUser = std::max(settings.maxSessionsPerUser, loginsPerAddress);
    if (qx::server::DatabasePool::maxConnections() <= loginsPerAddress)
        qx::server::DatabasePool::setMaxConnections(loginsPerAddress + 1);
    auto thread = std::make_unique<daemon::DaemonThread>(settings, std::make_shared<UserCredentialStore>(database),
                                                         daemon::applicationServerFactory(database), address);
    if (!thread->isListening()) throw std::runtime_error(thread->errorString().toStdString());
    return thread;
}

inline std::unique_ptr<qx::daemon::DaemonThread> startDaemon(const QString& path, int loginsPerAddress = 16,
                                                             const QHostAddress& address = QHostAddress::LocalHost)
{
    return startDaemon(qx::server::DatabaseSettings::sqliteFile(path), loginsPerAddress, address);
}

}  // namespace bench
