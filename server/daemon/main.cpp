// srvis01s: serves the application server object to socket connections.
// Prints "srvis01s listening on <address>:<port>" once it accepts
// connections (useful with --port 0) and runs until SIGINT or SIGTERM, which
// end it gracefully: no new connections, every call in progress finishes
// (an apply commits or rolls back whole), then the sessions close. Log lines
// go to standard error (DaemonLog).

#include "core/AnswerSize.h"
#include "core/ApplyIds.h"
#include "core/DaemonLock.h"
#include "core/DatabasePool.h"
#include "core/ServerConfig.h"
#include "core/UserCredentialStore.h"
#include "daemon/ApplicationServer.h"
#include "daemon/DaemonLog.h"
#include "daemon/DaemonOptions.h"
#include "daemon/IniCredentialStore.h"
#include "daemon/LimitOptions.h"
#include "daemon/SessionServer.h"
#include "platform/core/IniFile.h"
#include "platform/core/Registry.h"
#include "platform/wire/DecodeBudget.h"
#include "platform/wire/PasswordHash.h"
#include "platform/wire/ServerProbe.h"
#include "sql/SqlGrammar.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>
#include <QTimer>

#include <malloc.h>

#include <csignal>
#include <cstdio>

using namespace qx;
using namespace qx::daemon;

namespace {
volatile std::sig_atomic_t g_stopRequested = 0;
constexpr int kLargeAllocationBytes = 256 * 1024;

extern "C" void requestStop(int)
{
    g_stopRequested = 1;
}

int fail(const QString& message)
{
    std::fprintf(stderr, "srvis01s: %s\n", qPrintable(message));
    return 2;
}

int printPasswordHash()
{
    QTextStream in(stdin);
    const QString password = in.readLine();
    std::printf("%s\n", qPrintable(auth::hashPassword(password)));
    return 0;
}

int ping(const DaemonOptions& options)
{
    const wire::ProbeResult probe = wire::probeServer(options.pingAddress, options.pingPort, 10000);
    if (!probe.answers) {
        std::printf("%s\n", qPrintable(probe.problem));
        return 1;
    }
    std::printf("srvis01s answers at %s:%u\n", qPrintable(options.pingAddress), unsigned(options.pingPort));
    return 0;
}

// Holds the database's daemon lock while the daemon runs, so that a restore
// is refused meanwhile. A second daemon on the same database may still run,
// and holds its share of the lock too.
std::unique_ptr<server::DaemonLock> lockDatabase(const DaemonOptions& options)
{
    if (!options.usersPath.isEmpty()) return nullptr;  // a stand-in server object without a database
    try {
        auto lock = std::make_unique<server::DaemonLock>(server::ServerConfig::load());
        if (!lock->tryLock())
            qWarning().noquote() << QStringLiteral("the database is also served by %1").arg(lock->holder());
        return lock;
    } catch (const server::ConfigError&) {
        return nullptr;
    }
}

// Points the platform and the server core at the files named on the command
// line, through the variables they read.
bool useFile(const QString& path, const char* variable, QString& error)
{
    if (path.isEmpty()) return true;
    const QFileInfo file(path);
    if (!file.isFile()) {
        error = QStringLiteral("No such file: %1").arg(path);
        return false;
    }
    qputenv(variable, QFile::encodeName(file.absoluteFilePath()));
    return true;
}

// Old-form password hashes log in by themselves; none may stay stored. A
// database that cannot be reached now is converted row by row when read.
void upgradeStoredPasswords(server::UserCredentialStore& users)
{
    try {
        if (const int count = users.upgradeLegacyHashes(); count > 0)
            qInfo("converted %d stored password(s) to verifiers", count);
    } catch (const std::exception& e) {
        qWarning().noquote()
            << QStringLiteral("stored passwords not converted yet: %1").arg(QString::fromUtf8(e.what()));
    }
}

// The server configuration's [Daemon] limits, for those the command line
// left out. A daemon without a configuration keeps the defaults.
bool readConfiguredLimits(DaemonOptions& options, QString& error)
{
    const QString path = server::ServerConfig::configFilePath();
    if (path.isEmpty() || !QFileInfo::exists(path)) return true;
    try {
        error = applyConfiguredLimits(IniFile(path), options);
    } catch (const IniError& e) {
        error = QString::fromUtf8(e.what());
    }
    return error.isEmpty();
}

// The limits that hold for the whole process rather than for one session.
void applyProcessLimits(const ProcessLimits& limits)
{
    wire::DecodeBudget::process().setCapacity(limits.decodeBudgetBytes);
    server::Database::setMaxPreparedStatements(limits.statementCacheSize);
    server::setMaxAnswerBytes(limits.maxAnswerBytes);
    server::DatabasePool::setMaxConnections(limits.databaseConnections);
    server::ServerConfig::overrideStatementSeconds(limits.statementSeconds);
    sql::setMaxTablesInText(limits.maxTablesInText);
    server::setApplyIdSeconds(limits.applyIdSeconds);
    // Large values (a setting's text, an answer's rows) go straight back to
    // the system when an answer is sent or refused. With the allocator's
    // sliding threshold they would stay in each session thread's arena after
    // the first one, and sixteen sessions' arenas together outgrow the
    // decode budget that bounds what they hold at once.
    mallopt(M_MMAP_THRESHOLD, kLargeAllocationBytes);
}

// Users come from the server's users table, or from an INI file when one is
// named (a daemon serving a stand-in server object has no database).
bool makeCredentialStore(const DaemonOptions& options, std::shared_ptr<auth::CredentialStore>& store, QString& error)
{
    if (!options.usersPath.isEmpty()) {
        if (!QFileInfo(options.usersPath).isFile()) {
            error = QStringLiteral("No such file: %1").arg(options.usersPath);
            return false;
        }
        store = std::make_shared<IniCredentialStore>(options.usersPath);
        return true;
    }
    std::shared_ptr<server::UserCredentialStore> users;
    try {
        users = std::make_shared<server::UserCredentialStore>(server::ServerConfig::load());
    } catch (const server::ConfigError& e) {
        error = QStringLiteral("No user list: give --config FILE (server configuration) or --users FILE (%1)")
                    .arg(e.message());
        return false;
    }
    upgradeStoredPasswords(*users);
    store = users;
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const auto parsed = parseDaemonOptions(app.arguments());
    if (const auto* error = std::get_if<QString>(&parsed)) return fail(*error);
    DaemonOptions options = std::get<DaemonOptions>(parsed);
    if (!options.helpText.isEmpty()) {
        std::printf("%s", qPrintable(options.helpText));
        return 0;
    }
    if (options.hashPassword) return printPasswordHash();
    if (!options.pingAddress.isEmpty()) return ping(options);
    installDaemonLog();

    QString error;
    if (!useFile(options.registryPath, "QX_REGISTRY", error)) return fail(error);
    if (!useFile(options.configPath, "QX_SERVER_CONFIG", error)) return fail(error);
    Registry::reload();
    if (!readConfiguredLimits(options, error)) return fail(error);
    applyProcessLimits(options.limits);

    std::shared_ptr<auth::CredentialStore> credentials;
    if (!makeCredentialStore(options, credentials, error)) return fail(error);
    registerApplicationServer();
    const auto databaseLock = lockDatabase(options);

    SessionServer server(options.sessions, credentials, applicationServerFactory());
    if (!server.listen(options.listenAddress, options.port))
        return fail(QStringLiteral("Cannot listen on %1:%2: %3")
                        .arg(options.listenAddress.toString())
                        .arg(options.port)
                        .arg(server.errorString()));
    std::printf("srvis01s listening on %s:%u\n", qPrintable(server.serverAddress().toString()),
                unsigned(server.serverPort()));
    std::fflush(stdout);

    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    QTimer stopWatch;
    QObject::connect(&stopWatch, &QTimer::timeout, &app, [] {
        if (g_stopRequested) QCoreApplication::quit();
    });
    stopWatch.start(200);

    const int status = app.exec();
    server.close();
    qInfo("stopping: no new connections, %d session(s) finishing their calls", server.sessionCount());
    server.stop();
    qInfo("stopped");
    return status;
}
