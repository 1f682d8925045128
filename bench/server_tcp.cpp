// The application server over loopback TCP: the daemon's sessions serving
// the real server object on SQLite (on a thread of this program), and on
// PostgreSQL when a cluster runs (srvis01s processes of their own), reached
// through the socket connection as a remote screen reaches it.
//
// Goal lines:
//   open-1m-tcp-vs-sqlite  opening with a condition and fetching the first
//                          40-row packet on 1,000,000 settings (one call,
//                          AS_OpenRecords, as a screen opens), against the
//                          same query on the file through SQLite's C API,
//                          prepared once, every value read with
//                          sqlite3_column_* (the fastest a program can read
//                          the rows), the names of the codes the packet holds
//                          joined by their tables' keys
//                          (bench::directSettingsSql): the median ratio of
//                          pairs run in turns
//                          (Open/SideBySide/1m)
//   tcp-50-clients-p99-ms  50 clients, each on its own connection, opening a
//   tcp-50-clients         record, fetching it and applying a change to it
//                          for 10 seconds (QX_BENCH_CLIENT_SECONDS to change)
//                          on 20 records they all share: p99 latency of one
//                          open-fetch-apply cycle; errors, lost updates,
//                          throughput; changes refused because another client
//                          got there first are the server doing its job,
//                          counted apart
//   tcp-50-clients-2-daemons-p99-ms, tcp-50-clients-2-daemons
//                          the same with two srvis01s processes over one
//                          PostgreSQL database, 25 clients on each: the one
//                          the server configuration in QX_BENCH_PG_CONFIG
//                          names (bench.sh starts a cluster and writes one);
//                          "not measured" without it
//   tcp-200-clients-4-daemons-p99-ms, tcp-200-clients-4-daemons
//                          the same with four daemons and 200 clients, 50 on
//                          each
// Each load line also tells the cycles per second and the peak memory the
// load added to the daemons per client (on SQLite the daemon's thread shares
// this process with the clients, so theirs counts too); with daemons of their
// own, the share of the processor time the clients took (the load generator
// runs on the same cores as the daemons and the database).
//   tcp-50-clients-failover-p99-ms, tcp-50-clients-failover
//                          the same on PostgreSQL with two srvis01s processes,
//                          each client configured with both; one daemon is
//                          killed (SIGKILL) and started again every 10 seconds
//                          for 60 seconds (QX_BENCH_FAILOVER_SECONDS): errors
//                          the users saw, lost updates, applies stored twice,
//                          and the longest cycle that went through a fail-over
//
// The tables are generated once into <build>/bench-data and reused.

#include "BenchConnections.h"
#include "ChildDaemon.h"
#include "DaemonBench.h"
#include "Goals.h"
#include "RawSqlite.h"
#include "ServerBenchData.h"

#include "core/ServerConfig.h"
#include "core/UserCredentialStore.h"
#include "daemon/ApplicationServer.h"
#include "daemon/DaemonThread.h"
#include "platform/wire/DataPacket.h"
#include "platform/wire/OpenRecords.h"
#include "platform/wire/SocketConnection.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

#include <unistd.h>

using namespace qx;
using namespace qx::server;

namespace {

constexpr int kClients = 50;
constexpr int kHotRecords = 20;

// The request and its first packet through the daemon in one call, as a
// remote screen opens.
class TcpOpen {
public:
    explicit TcpOpen(int rows)
        : m_daemon(bench::startDaemon(bench::settingsTableFile(rows))),
          m_connection(bench::connectAs(m_daemon->port(), "ADMIN", "admin")),
          m_server(m_connection->AppServer())
    {}
    int open()
    {
        const OpenRecordsAnswer answer = OpenRecordsAnswer::fromVariant(m_server->call(
            kOpenRecordsMember, {"pvdMain", Variant::array({bench::kOpenCondition, ""}), bench::kPacketRows}));
        return int(DataPacket::fromVariant(answer.packet).rows.size());
    }

private:
    std::unique_ptr<daemon::DaemonThread> m_daemon;
    std::unique_ptr<SocketConnection> m_connection;
    DispatchPtr m_server;
};

// The same query straight on the file through SQLite's C API, prepared once
// and every value read (RawSqlite.h): the limit no layer can beat.
class DirectOpen {
public:
    explicit DirectOpen(int rows) : m_db(bench::settingsTableFile(rows)), m_open(m_db.handle(), bench::openDirectSql())
    {}
    int open() { return int(m_open.rows().size()); }

private:
    bench::RawSqlite m_db;
    bench::RawStatement m_open;
};

// Both sides in turns (bench::InTurns).
void openSideBySide(benchmark::State& state, int rows)
{
    TcpOpen tcp(rows);
    DirectOpen direct(rows);
    int tcpRows = tcp.open();  // warm-up: statements prepared, pages read
    int directRows = direct.open();
    bench::InTurns turns;
    for (auto _ : state) turns.pair([&] { tcpRows = tcp.open(); }, [&] { directRows = direct.open(); });
    if (tcpRows != bench::kPacketRows || directRows != bench::kPacketRows)
        state.SkipWithError(QStringLiteral("the first packet holds %1 rows, the query %2")
                                .arg(tcpRows)
                                .arg(directRows)
                                .toStdString()
                                .c_str());
    turns.report(state, "tcp", "direct");
}

// ---- many clients ------------------------------------------------------------

// The shared records: natures N0 and N1, document types 0000..0009.
QString hotNature(int record)
{
    return record < 10 ? QStringLiteral("N0") : QStringLiteral("N1");
}
QString hotType(int record)
{
    return QStringLiteral("%1").arg(record % 10, 4, 10, QChar('0'));
}

QList<FieldDef> changeFields()
{
    return {FieldDef{"MB001", FieldType::String, 2, true, false, true},
            FieldDef{"MB002", FieldType::String, 4, true, false, true},
            FieldDef{"MB020", FieldType::String, 1, true, false, true}, FieldDef{"MB019", FieldType::String, 255},
            FieldDef{"FLAG", FieldType::Float}};
}

struct LoadTally {
    std::mutex mutex;
    std::vector<double> latenciesMs;
    std::vector<double> applyLatenciesMs;  // the apply alone: where a cycle's tail comes from
    std::vector<double> failoverMs;        // cycles during which the client moved to another daemon
    std::atomic_int errors{0};
    std::atomic_int refused{0};
    std::array<std::atomic_int, kHotRecords> applied{};
    QString firstError;

    void error(const QString& text)
    {
        ++errors;
        std::lock_guard lock(mutex);
        if (firstError.isEmpty()) firstError = text;
    }
};

// One open-fetch-apply cycle on a record: the stored counter in MB019 goes up
// by one. The apply's own time goes to `applyMs`.
void changeOnce(SocketConnection& connection, int record, LoadTally& tally, double& applyMs)
{
    const DispatchPtr server = connection.AppServer();
    const QString condition = QStringLiteral("KPVMB.MB001 = '%1' AND KPVMB.MB002 = '%2' AND KPVMB.MB020 = '5'")
                                  .arg(hotNature(record), hotType(record));
    server->call("AS_DataRequest", {"pvdMain", Variant::array({condition, ""})});
    const DataPacket packet =
        DataPacket::fromVariant(server->call("AS_GetRecords", {"pvdMain", bench::kPacketRows, true}));
    if (packet.rows.size() != 1) return tally.error(QStringLiteral("record %1 not found").arg(record));
    const int counter = varToStr(packet.rows[0][packet.fieldIndex("MB019")]).toInt();
    const double flag = packet.rows[0][packet.fieldIndex("FLAG")].toDouble();

    const Delta delta{changeFields(),
                      {DeltaRecord{UpdateKind::Modify,
                                   {hotNature(record), hotType(record), "5", QString::number(counter), flag},
                                   {Variant(), Variant(), Variant(), QString::number(counter + 1), flag + 1}}}};
    const auto applyStart = std::chrono::steady_clock::now();
    const ApplyResult result =
        ApplyResult::fromVariant(server->call("AS_ApplyUpdates", {"pvdMain", delta.toVariant(), 0, newApplyId()}));
    applyMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - applyStart).count();
    if (result.applied && result.errorCount == 0) {
        ++tally.applied[size_t(record)];
    } else if (!result.errors.isEmpty() && result.errors.first().errorCode == 2 /* changed by another */) {
        ++tally.refused;
    } else {
        tally.error(result.errors.isEmpty() ? QStringLiteral("apply failed") : result.errors.first().message);
    }
}

// Client number -> its connection, logged in.
using ConnectClient = std::function<std::unique_ptr<SocketConnection>(int client)>;

void runClient(const ConnectClient& connect, int client, std::chrono::steady_clock::time_point end, LoadTally& tally)
{
    std::unique_ptr<SocketConnection> connection;
    try {
        connection = connect(client);
    } catch (const std::exception& e) {
        return tally.error(QString::fromUtf8(e.what()));
    }
    bool failedOver = false;
    QObject::connect(connection.get(), &SocketConnection::failedOver, [&failedOver] { failedOver = true; });
    std::mt19937 random(client + 1);
    std::vector<double> latencies, applyLatencies, failovers;
    while (std::chrono::steady_clock::now() < end) {
        const auto start = std::chrono::steady_clock::now();
        double applyMs = -1;
        failedOver = false;
        try {
            changeOnce(*connection, int(random() % kHotRecords), tally, applyMs);
        } catch (const std::exception& e) {
            tally.error(QString::fromUtf8(e.what()));
            if (!connection->connected()) break;
        }
        latencies.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (applyMs >= 0) applyLatencies.push_back(applyMs);
        if (failedOver) failovers.push_back(latencies.back());
    }
    std::lock_guard lock(tally.mutex);
    tally.latenciesMs.insert(tally.latenciesMs.end(), latencies.begin(), latencies.end());
    tally.applyLatenciesMs.insert(tally.applyLatenciesMs.end(), applyLatencies.begin(), applyLatencies.end());
    tally.failoverMs.insert(tally.failoverMs.end(), failovers.begin(), failovers.end());
}

int clientSeconds()
{
    const int configured = qEnvironmentVariableIntValue("QX_BENCH_CLIENT_SECONDS");
    return configured > 0 ? configured : 10;
}

// The hot records' counters start at 0.
void resetCounters(Database& db)
{
    db.runAffected("UPDATE \"KPVMB\" SET \"MB019\" = '0' WHERE \"MB001\" IN ('N0', 'N1')");
}

double percentile99(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[std::min(values.size() - 1, size_t(double(values.size()) * 0.99))];
}

// Kilobytes of a process's memory ("self" or a pid): "VmRSS" now, "VmHWM" its peak.
long statusKilobytes(const QString& process, const char* key)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(process));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix)) return line.mid(prefix.size()).trimmed().split(' ').first().toLong();
    return -1;
}

// Starts a process's peak resident memory afresh from what it holds now.
void resetPeakMemory(const QString& process)
{
    QFile clear(QStringLiteral("/proc/%1/clear_refs").arg(process));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

// Processor seconds (user and system) a process has used so far.
double cpuSeconds(const QString& process)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(process));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    const QByteArray text = stat.readAll();
    // The fields after the command name, which may hold blanks: utime and
    // stime are the 12th and 13th of them.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) return 0;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// Where the daemons of a load run: on threads of this process (their memory
// and processor time are this process's, shared with the clients), in
// processes of their own (listed), apart from the clients, or in processes
// that do not live through the load (not measured).
struct DaemonProcesses {
    QStringList pids;  // empty: this process
    bool measurable = true;

    QStringList measured() const
    {
        if (!measurable) return {};
        return pids.isEmpty() ? QStringList{QStringLiteral("self")} : pids;
    }
    long kilobytes(const char* key) const
    {
        long sum = 0;
        for (const QString& pid : measured()) sum += std::max(0L, statusKilobytes(pid, key));
        return sum;
    }
    double cpu() const
    {
        double sum = 0;
        for (const QString& pid : pids) sum += cpuSeconds(pid);
        return sum;
    }
};

// What happens to the daemons while the clients run, until `end`.
using Disturbance = std::function<void(std::chrono::steady_clock::time_point end)>;

// `clientCount` clients for `clientSeconds`; then every change the server
// accepted must be in the table once, and nothing else. The peak memory the
// load added is measured in the daemons' processes (this one when they run on
// threads, and then it holds the clients too): per client it bounds what a
// daemon needs per session. With daemons of their own, the share of the
// processor time the clients (this process) took tells whether the load
// generator, not the daemons, set the pace.
void runLoad(benchmark::State& state, int clientSeconds, const ConnectClient& connect, const DatabaseSettings& database,
             int clientCount = kClients, const Disturbance& disturb = {}, const DaemonProcesses& daemons = {})
{
    LoadTally tally;
    double seconds = 0;
    for (const QString& pid : daemons.measured()) resetPeakMemory(pid);
    const long residentBefore = daemons.kilobytes("VmRSS");
    const double clientCpuBefore = cpuSeconds(QStringLiteral("self")), daemonCpuBefore = daemons.cpu();
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        const auto end = begin + std::chrono::seconds(clientSeconds);
        std::vector<std::thread> clients;
        for (int c = 0; c < clientCount; ++c)
            clients.emplace_back(runClient, std::cref(connect), c, end, std::ref(tally));
        if (disturb) disturb(end);
        for (std::thread& client : clients) client.join();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
    const long peak = daemons.kilobytes("VmHWM");
    if (daemons.measurable && peak > 0 && residentBefore > 0)
        state.counters["peak_kb_per_client"] = double(peak - residentBefore) / clientCount;
    const double clientCpu = cpuSeconds(QStringLiteral("self")) - clientCpuBefore;
    const double daemonCpu = daemons.cpu() - daemonCpuBefore;
    if (!daemons.pids.isEmpty()) state.counters["client_cpu_share"] = clientCpu / std::max(1e-9, clientCpu + daemonCpu);

    int lost = 0, duplicated = 0;
    Database db(database);
    for (int r = 0; r < kHotRecords; ++r) {
        const int stored = db.selectValue(
                                 "SELECT \"MB019\" FROM \"KPVMB\" WHERE \"COMPANY\" = 'DEMO' AND \"MB001\" = ? "
                                 "AND \"MB002\" = ? AND \"MB020\" = '5'",
                                 {hotNature(r), hotType(r)})
                               .toString()
                               .toInt();
        lost += std::max(0, tally.applied[size_t(r)] - stored);
        duplicated += std::max(0, stored - tally.applied[size_t(r)]);
    }
    const std::vector<double>& latencies = tally.latenciesMs;
    const double p99 = percentile99(tally.latenciesMs);
    state.counters["errors"] = tally.errors.load();
    state.counters["lost_updates"] = lost;
    state.counters["duplicated_applies"] = duplicated;
    state.counters["failovers"] = double(tally.failoverMs.size());
    state.counters["failover_max_ms"] =
        tally.failoverMs.empty() ? -1 : *std::max_element(tally.failoverMs.begin(), tally.failoverMs.end());
    state.counters["refused"] = tally.refused.load();
    state.counters["cycles_per_s"] = seconds > 0 ? double(latencies.size()) / seconds : 0;
    state.counters["p99_ms"] = p99;
    state.counters["apply_p99_ms"] = percentile99(tally.applyLatenciesMs);
    if (!tally.firstError.isEmpty()) std::fprintf(stderr, "first error: %s\n", qPrintable(tally.firstError));
}

void manyClients(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("clients.sqlite");
    QFile::copy(bench::settingsTableFile(1000), path);
    {
        Database db(DatabaseSettings::sqliteFile(path));
        resetCounters(db);
    }
    const auto daemon = bench::startDaemon(path, kClients);
    runLoad(
        state, clientSeconds(), [port = daemon->port()](int) { return bench::connectAs(port, "ADMIN", "admin"); },
        DatabaseSettings::sqliteFile(path));
}

// A schema of its own in the PostgreSQL database of QX_BENCH_PG_CONFIG,
// holding the settings with the hot records' counters at 0; none (and the
// run skipped) without it.
std::optional<DatabaseSettings> loadedPostgres(benchmark::State& state, const QString& prefix)
{
    const std::optional<DatabaseSettings> database = bench::benchPostgres(prefix);
    if (!database) {
        state.SkipWithError("no PostgreSQL database (QX_BENCH_PG_CONFIG is not set)");
        for (auto _ : state) {}
        return std::nullopt;
    }
    bench::dropSchema(*database);
    Database db(*database);
    db.migrate();
    bench::fillSettingsTable(db, 1000);
    resetCounters(db);
    return database;
}

// The database connections of each of `daemonCount` daemons over one
// database on this machine: together a few per core. More calls at the
// database at once than it has cores to run them only queue there, and a
// transaction that holds a row waits behind the others
// for a core (on two cores, 26 connections per daemon served half the changes
// of 8 with twice the tail). Every client here is the same user, so this is
// below the sessions of one user, which docs/server-limits.md asks for the
// sake of many users sharing a daemon.
int connectionsPerDaemon(int daemonCount)
{
    constexpr int kPerCore = 8;
    return std::max(2, kPerCore * QThread::idealThreadCount() / daemonCount);
}

// Several srvis01s processes over one PostgreSQL database, as behind one
// address, the clients spread evenly over them. Processes of their own, as
// on several hosts: each has its own database connections and memory (daemons
// on threads of one process would share one connection pool), and the
// clients, in this process, are measured apart from them.
void manyClientsOnPostgres(benchmark::State& state, int daemonCount, int clientCount)
{
    const std::optional<DatabaseSettings> database = loadedPostgres(state, QStringLiteral("bench"));
    if (!database) return;
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("StagehandS.ini"));
    bench::writePostgresConfig(config, database->schema);
    // All clients of a daemon come from one address and log in as one user.
    const int perDaemon = (clientCount + daemonCount - 1) / daemonCount;
    const QStringList options{"--max-sessions-per-user",  QString::number(perDaemon),
                              "--max-logins-per-address", QString::number(perDaemon),
                              "--db-connections",         QString::number(connectionsPerDaemon(daemonCount))};
    {
        std::vector<std::unique_ptr<bench::ChildDaemon>> daemons;
        DaemonProcesses processes;
        for (int d = 0; d < daemonCount; ++d) {
            daemons.push_back(std::make_unique<bench::ChildDaemon>(config, QStringLiteral("127.0.0.1"), 0, options,
                                                                   dir.filePath(QStringLiteral("daemons.log"))));
            processes.pids << QString::number(daemons.back()->pid());
        }
        runLoad(
            state, clientSeconds(),
            [&daemons](int client) {
                return bench::connectAs(daemons[size_t(client) % daemons.size()]->port(), "ADMIN", "admin");
            },
            *database, clientCount, {}, processes);
    }
    bench::dropSchema(*database);
}

// ---- fail-over ----------------------------------------------------------------

constexpr int kKillEverySeconds = 10;
constexpr double kFailoverGoalMs = 5000;
// The change cycle's tail while daemons are killed: the bound the
// steady loads are held to.
constexpr double kFailoverP99LimitMs = 200;

int failoverSeconds()
{
    const int configured = qEnvironmentVariableIntValue("QX_BENCH_FAILOVER_SECONDS");
    return configured > 0 ? configured : 60;
}

// Every kKillEverySeconds one daemon, in turn, is killed and started again
// on its address at once.
void killInTurns(bench::ChildDaemon& first, bench::ChildDaemon& second, std::chrono::steady_clock::time_point end)
{
    auto next = std::chrono::steady_clock::now() + std::chrono::seconds(kKillEverySeconds);
    for (int turn = 0; next < end; ++turn, next += std::chrono::seconds(kKillEverySeconds)) {
        std::this_thread::sleep_until(next);
        bench::ChildDaemon& daemon = turn % 2 ? second : first;
        daemon.kill();
        try {
            daemon.start();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return;
        }
    }
}

// Two srvis01s processes over one PostgreSQL database, every client
// configured with both (half of them starting on each).
void manyClientsFailover(benchmark::State& state)
{
    const std::optional<DatabaseSettings> database = loadedPostgres(state, QStringLiteral("bench_failover"));
    if (!database) return;
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("StagehandS.ini"));
    bench::writePostgresConfig(config, database->schema);
    // All clients come from one address and log in as one user, and all of
    // them land on one daemon when the other is killed.
    const QStringList options{"--max-sessions-per-user", "100", "--max-logins-per-address", "100",
                              "--failed-login-delay",    "0"};
    const QString log = dir.filePath(QStringLiteral("daemons.log"));
    {
        bench::ChildDaemon first(config, QStringLiteral("127.0.0.2"), 0, options, log);
        bench::ChildDaemon second(config, QStringLiteral("127.0.0.3"), first.port(), options, log);
        const QList<ServerAddress> servers{{first.address(), first.port()}, {second.address(), second.port()}};
        runLoad(
            state, failoverSeconds(),
            [&servers](int client) {
                return bench::connectWithFailover(client % 2 ? QList{servers[1], servers[0]} : servers, "ADMIN",
                                                  "admin");
            },
            *database, kClients, [&](std::chrono::steady_clock::time_point end) { killInTurns(first, second, end); },
            DaemonProcesses{{}, false});
    }
    bench::dropSchema(*database);
}

// What was measured of the processes: the daemons' memory, and the clients'
// share of the processor time when they ran apart from the daemons.
std::string processFigures(const bench::CollectingReporter& r, const std::string& run)
{
    QString text;
    if (const double peak = r.counter(run, "peak_kb_per_client"); peak >= 0)
        text += QStringLiteral(", daemons' peak %1 KB per client").arg(peak, 0, 'f', 0);
    if (const double share = r.counter(run, "client_cpu_share"); share >= 0)
        text += QStringLiteral(", clients %1 % of the processor time").arg(share * 100, 0, 'f', 0);
    return text.toStdString();
}

// Two goal lines per load: the p99 latency, and errors and lost updates (both must be 0).
void reportLoad(const bench::CollectingReporter& r, const std::string& run, const std::string& goal, double p99LimitMs)
{
    const double p99 = r.counter(run, "p99_ms");
    bench::reportGoal((goal + "-p99-ms").c_str(), p99, p99LimitMs);
    if (p99 < 0) {
        std::printf("%s: not measured (goal: 0 errors, 0 lost updates)\n", goal.c_str());
    } else {
        std::printf(
            "%s: %.0f errors, %.0f lost updates, %.0f cycles/s, %.0f changes refused as made by another client "
            "first, apply alone p99 %.1f ms%s (goal: 0 errors, 0 lost updates)\n",
            goal.c_str(), r.counter(run, "errors"), r.counter(run, "lost_updates"), r.counter(run, "cycles_per_s"),
            r.counter(run, "refused"), r.counter(run, "apply_p99_ms"), processFigures(r, run).c_str());
    }
    std::fflush(stdout);
}

// The load's lines, the applies stored twice, and the longest cycle that went
// through a fail-over.
void reportFailover(const bench::CollectingReporter& r, const std::string& run)
{
    reportLoad(r, run, "tcp-50-clients-failover", kFailoverP99LimitMs);
    const double longest = r.counter(run, "failover_max_ms");
    bench::reportGoal("tcp-50-clients-failover-ms", longest, kFailoverGoalMs);
    if (r.counter(run, "p99_ms") >= 0)
        std::printf(
            "tcp-50-clients-failover-duplicated: %.0f changes stored beyond those the clients were told "
            "of (an apply stored twice), in %.0f fail-overs (goal: 0)\n",
            r.counter(run, "duplicated_applies"), r.counter(run, "failovers"));
    std::fflush(stdout);
}

}  // namespace

BENCHMARK_CAPTURE(openSideBySide, 1m, 1000000)
    ->Name("Open/SideBySide/1m")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2000);
BENCHMARK(manyClients)->Name("Tcp50Clients")->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(manyClientsOnPostgres, two, 2, kClients)
    ->Name("Tcp50Clients2DaemonsPostgres")
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(manyClientsOnPostgres, four, 4, 4 * kClients)
    ->Name("Tcp200Clients4DaemonsPostgres")
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

BENCHMARK(manyClientsFailover)
    ->Name("Tcp50ClientsFailoverPostgres")
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return bench::runWithGoals(argc, argv, [](const bench::CollectingReporter& r) {
        bench::reportGoal("open-1m-tcp-vs-sqlite", r.counter("Open/SideBySide/1m/iterations:2000", "ratio"), 1.6);
        reportLoad(r, "Tcp50Clients/iterations:1/real_time", "tcp-50-clients", 20);
        reportLoad(r, "Tcp50Clients2DaemonsPostgres/iterations:1/real_time", "tcp-50-clients-2-daemons", 40);
        reportLoad(r, "Tcp200Clients4DaemonsPostgres/iterations:1/real_time", "tcp-200-clients-4-daemons", 100);
        reportFailover(r, "Tcp50ClientsFailoverPostgres/iterations:1/real_time");
    });
}
