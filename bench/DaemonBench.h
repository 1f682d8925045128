#pragma once
// The daemon as srvis01s runs it on one database, for the benchmarks that
// reach the server over TCP.

#include "core/UserCredentialStore.h"
#include "daemon/ApplicationServer.h"
#include "daemon/DaemonThread.h"

#include <memory>
#include <stdexcept>

namespace bench {

// loginsPerAddress: how many clients of this machine may log in at once
// (every benchmark client comes from the same address, as the same user).
inline std::unique_ptr<qx::daemon::DaemonThread> startDaemon(const qx::server::DatabaseSettings& database,
                                                             int loginsPerAddress = 16)
{
    using namespace qx;
    using namespace qx::server;
    daemon::SessionSettings settings;
    settings.servedClasses = daemon::defaultServedClasses();
    settings.maxLoginsPerAddress = loginsPerAddress;
    // Every benchmark client logs in as the same user.
    settings.maxSessionsPerUser = qMax(settings.maxSessionsPerUser, loginsPerAddress);
    auto thread = std::make_unique<daemon::DaemonThread>(settings, std::make_shared<UserCredentialStore>(database),
                                                         daemon::applicationServerFactory(database),
                                                         QHostAddress(QHostAddress::LocalHost));
    if (!thread->isListening()) throw std::runtime_error(thread->errorString().toStdString());
    return thread;
}

inline std::unique_ptr<qx::daemon::DaemonThread> startDaemon(const QString& path, int loginsPerAddress = 16)
{
    return startDaemon(qx::server::DatabaseSettings::sqliteFile(path), loginsPerAddress);
}

}  // namespace bench
