// The application server in-process against the same work done on the same
// SQLite file directly: opening a condition and fetching the first 40-row
// packet on 1,000,000 and on 1,000 settings, and applying 1,000 inserts in
// one change log.
//
// Baselines: SQLite's C API alone (RawSqlite.h). The open prepares its
// statement once and each run steps it and reads every value with
// sqlite3_column_*: the same rows and values as the server's packet (every
// column and the names of the codes, joined by the looked-up tables' keys,
// bench::directSettingsSql). The inserts write the same rows as the server:
// the 1,000 settings and the history version the server keeps of each, in
// one transaction over one statement per table prepared once (a setting to a
// statement, since each record of a change log stands or fails on its own;
// the versions encoded in one apply row, as the server writes them), the
// settings' values ready in native form and the versions' texts made in
// the timed part as the server must, on a copy of
// the same file (the same indexes) with the journal mode and synchronous
// setting the server's own opening leaves.
// Nothing between a program and the engine does less, so the ratios say
// what the server's layers cost.
//
// Goal lines:
//   open-1m-inprocess-vs-sqlite  the median ratio of 2,000 pairs of opens, the server's
//                                and the C API's, run in turns (Open/SideBySide/1m);
//                                Open/InProcess/1m and Open/DirectSql/1m, measured
//                                apart, are reported beside
//   open-1m-vs-1k                Open/InProcess/1m  ÷ Open/InProcess/1k
//   apply-1k-inserts-vs-sqlite   the median ratio of the processor time of 40 pairs of
//                                applies, the server's and the C API's, run in turns
//                                (Apply1kInserts/SideBySide)
//
// The tables are generated once into <build>/bench-data and reused.

#include "Goals.h"
#include "RawSqlite.h"
#include "ServerBenchData.h"

#include "admin/DemoData.h"
#include "core/Database.h"
#include "core/RecordHistory.h"
#include "core/SrvIS01S.h"
#include "platform/wire/DataPacket.h"
#include "platform/wire/PasswordHash.h"
#include "schema/Migrations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

using namespace qx;
using namespace qx::server;

namespace {

using bench::settingsTableFile;
const char* const kCondition = bench::kOpenCondition;
const int kPacket = bench::kPacketRows;

QString tableFile(int rows)
{
    return settingsTableFile(rows);
}

std::shared_ptr<SrvIS01S> loggedIn(const QString& path)
{
    auto server = std::make_shared<SrvIS01S>(DatabaseSettings::sqliteFile(path));
    server->call("Connect", {bench::demoLogin()});
    return server;
}

void openInProcess(benchmark::State& state, int rows)
{
    auto server = loggedIn(tableFile(rows));
    for (auto _ : state) {
        server->call("AS_DataRequest", {"pvdMain", Variant::array({kCondition, ""})});
        Variant packet = server->call("AS_GetRecords", {"pvdMain", kPacket, true});
        benchmark::DoNotOptimize(packet);
    }
    const DataPacket last = DataPacket::fromVariant(server->call("AS_GetRecords", {"pvdMain", kPacket, true}));
    if (last.rows.size() != kPacket)
        state.SkipWithError(
            QStringLiteral("the first packet holds %1 rows").arg(last.rows.size()).toStdString().c_str());
}

void openDirect(benchmark::State& state, int rows)
{
    bench::RawSqlite db(tableFile(rows));
    bench::RawStatement open(db.handle(), bench::openDirectSql());
    for (auto _ : state) {
        const std::vector<bench::RawRow> result = open.rows();
        benchmark::DoNotOptimize(result.data());
    }
}

// Both opens in turns (bench::InTurns), after a warm-up of each: the same
// machine load, page cache and allocator state reach both sides, so the
// ratio holds on a busy machine where the two measured apart swing.
void openSideBySide(benchmark::State& state, int rows)
{
    auto server = loggedIn(tableFile(rows));
    bench::RawSqlite db(tableFile(rows));
    bench::RawStatement direct(db.handle(), bench::openDirectSql());
    qsizetype serverRows = 0;
    size_t directRows = 0;
    const auto openServer = [&] {
        server->call("AS_DataRequest", {"pvdMain", Variant::array({kCondition, ""})});
        serverRows = DataPacket::rowCountOf(server->call("AS_GetRecords", {"pvdMain", kPacket, true}));
    };
    const auto openDirect = [&] { directRows = direct.rows().size(); };
    for (int i = 0; i < 20; ++i) {
        openServer();
        openDirect();
    }
    bench::InTurns turns;
    for (auto _ : state) turns.pair(openServer, openDirect);
    if (serverRows != kPacket || directRows != size_t(kPacket))
        state.SkipWithError("the first packet or the query does not hold 40 rows");
    turns.report(state, "server", "direct");
}

// A copy of the small table for writing, so the cached files stay as generated.
struct WritableCopy {
    QTemporaryDir dir;
    QString path;
    WritableCopy() : path(dir.filePath("apply.sqlite")) { QFile::copy(tableFile(1000), path); }
};

QList<FieldDef> insertFields()
{
    QList<FieldDef> fields;
    for (const char* name : {"COMPANY", "CREATOR", "USR_GROUP", "CREATE_DATE", "FLAG", "MB001", "MB002", "MB020",
                             "MB003", "MB006", "MB012", "MB019", "MB021", "MB048"})
        fields << FieldDef{name, QByteArray(name) == "FLAG" ? FieldType::Float : FieldType::String, 255};
    return fields;
}

VariantList insertValues(const QString& nature, int i)
{
    return {"DEMO",
            "ADMIN",
            "G01",
            "20240102",
            1.0,
            nature,
            QStringLiteral("%1").arg(i, 4, 10, QChar('0')),
            "5",
            "9101",
            "500101",
            "1405",
            QStringLiteral("note %1").arg(i),
            "Y",
            "1"};
}

// Natures not in the generated data: two letters, a new one per iteration.
QString freshNature(int iteration)
{
    return QString(QChar('A' + iteration / 26 % 26)) + QChar('A' + iteration % 26);
}

// Both the time that passed and the processor time this thread used: the
// commit's wait for the disk is the same on both sides but varies with what
// the machine's other programs write, so the processor time compares the
// work itself (and more strictly: the common wait no longer dilutes it).
struct Times {
    double wall = 0;
    double cpu = 0;
};

class Stopwatch {
public:
    Stopwatch() : m_wall(std::chrono::steady_clock::now()), m_cpu(threadCpuSeconds()) {}
    Times elapsed() const
    {
        return {std::chrono::duration<double>(std::chrono::steady_clock::now() - m_wall).count(),
                threadCpuSeconds() - m_cpu};
    }

private:
    static double threadCpuSeconds()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
    }
    std::chrono::steady_clock::time_point m_wall;
    double m_cpu;
};

// One change log of 1,000 inserts through the server object.
class ServerInserts {
public:
    ServerInserts() : m_server(loggedIn(m_copy.path)) {}
    bool apply(const QString& nature)
    {
        Delta delta{insertFields(), {}};
        for (int i = 0; i < 1000; ++i) delta.records << DeltaRecord{UpdateKind::Insert, {}, insertValues(nature, i)};
        const Variant log = delta.toVariant();
        const Stopwatch watch;
        const ApplyResult result = ApplyResult::fromVariant(m_server->call("AS_ApplyUpdates", {"pvdMain", log, 0}));
        m_times = watch.elapsed();
        return result.applied;
    }
    const Times& times() const { return m_times; }

private:
    WritableCopy m_copy;
    std::shared_ptr<SrvIS01S> m_server;
    Times m_times;
};

// The same 1,000 inserts with their history (the server keeps one version
// per applied record, all in the apply's row until they are filed after
// the commit) as one transaction of one prepared statement per table
// through the C API, the connection set as the server sets its own. The
// version texts are built with plain string appends.
class DirectInserts {
public:
    DirectInserts() : m_db(m_copy.path)
    {
        adoptServerSettings();
        QStringList columns, marks;
        for (const FieldDef& f : insertFields()) {
            columns << '"' + f.name + '"';
            marks << "?";
            m_fieldNames.push_back(f.name.toStdString());
        }
        m_insert = std::make_unique<bench::RawStatement>(
            m_db.handle(),
            QStringLiteral("INSERT INTO \"KPVMB\" (%1) VALUES (%2)").arg(columns.join(','), marks.join(',')));
        // The next version id: after the latest apply's, or a version's
        // carried over from before.
        m_nextVersion = std::make_unique<bench::RawStatement>(
            m_db.handle(),
            QStringLiteral("SELECT COALESCE(MAX(m), 0) + 1 FROM (SELECT MAX(\"VERSION_ID\") AS m FROM \"%1\" UNION ALL "
                           "SELECT a.\"LAST_VERSION\" FROM \"%2\" a WHERE a.\"APPLY_ID\" = "
                           "(SELECT MAX(\"APPLY_ID\") FROM \"%2\")) AS latest")
                .arg(QLatin1String(kHistoryVersionTable), QLatin1String(kHistoryApplyTable)));
        m_apply = std::make_unique<bench::RawStatement>(
            m_db.handle(), QStringLiteral("INSERT INTO \"%1\" (\"APPLY_ID\", \"COMPANY\", \"PROGRAM\", \"TABLE_NAME\", "
                                          "\"USER_ID\", \"USR_GROUP\", \"CHANGED_AT\", \"CLIENT\", \"SESSION_ID\", "
                                          "\"FIRST_VERSION\", \"LAST_VERSION\", \"PENDING\", \"PENDING_COUNT\") "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                               .arg(QLatin1String(kHistoryApplyTable)));
    }
    bool apply(const QString& nature)
    {
        const std::vector<Row> rows = nativeRows(nature);
        const Stopwatch watch;
        try {
            m_db.exec("BEGIN IMMEDIATE");
            const sqlite3_int64 first = m_nextVersion->rows().at(0).at(0).integer;
            for (const Row& row : rows) {
                for (size_t c = 0; c < row.size(); ++c) {
                    if (row[c].isNumber)
                        m_insert->bind(int(c) + 1, row[c].number);
                    else
                        m_insert->bind(int(c) + 1, row[c].text);
                }
                m_insert->run();
            }
            writeVersions(rows, first);
            m_db.exec("COMMIT");
        } catch (const std::exception&) {
            return false;
        }
        m_times = watch.elapsed();
        return true;
    }
    const Times& times() const { return m_times; }

private:
    struct NativeValue {
        bool isNumber = false;
        double number = 0;
        std::string text;
    };
    using Row = std::vector<NativeValue>;

    // The journal mode and synchronous setting the server's own opening of
    // the file leaves: the commit's cost depends on both.
    void adoptServerSettings()
    {
        Database server(DatabaseSettings::sqliteFile(m_copy.path));
        for (const char* setting : {"journal_mode", "synchronous"}) {
            const QString value = server.selectValue(QStringLiteral("PRAGMA %1").arg(setting)).toString();
            m_db.exec(QStringLiteral("PRAGMA %1=%2").arg(setting, value).toUtf8().constData());
        }
    }

    // The values in the form the engine takes them, as a program holding its
    // own rows has them.
    static std::vector<Row> nativeRows(const QString& nature)
    {
        std::vector<Row> rows;
        for (int i = 0; i < 1000; ++i) {
            Row& row = rows.emplace_back();
            for (const Variant& value : insertValues(nature, i))
                row.push_back(value.type() == VarType::Double ? NativeValue{true, value.toDouble(), {}}
                                                              : NativeValue{false, 0, value.toString().toStdString()});
        }
        return rows;
    }

    // The history of the apply as the server writes it: one apply row
    // holding the versions' layout tag "V2" and, per row, its version: the
    // operation "I", the record key (the values of MB001, MB002 and MB020
    // joined by "||"), then the fields: every non-empty field the insert set
    // but the company and FLAG, each as its name, the empty old value and
    // the new one, and an empty item closing them; each item its length in
    // UTF-16 units, ':' and the text. The versions' ids follow the apply's
    // first one.
    void writeVersions(const std::vector<Row>& rows, sqlite3_int64 first)
    {
        const sqlite3_int64 last = first + sqlite3_int64(rows.size()) - 1;
        const std::string shared[] = {"DEMO", "KPVI42", "KPVMB", "ADMIN", "G01", m_changedAt, "local", m_session};
        std::string pending = "V2", key;
        for (const Row& row : rows) {
            key.assign(row[5].text).append("||").append(row[6].text).append("||").append(row[7].text);
            pending.append(1, 'I');
            appendItem(pending, key);
            for (size_t c = 0; c < row.size(); ++c) {
                if (row[c].isNumber || row[c].text.empty() || m_fieldNames[c] == "COMPANY") continue;
                appendItem(pending, m_fieldNames[c]);
                pending.append("0:");
                appendItem(pending, row[c].text);
            }
            pending.append("0:");
        }
        m_apply->bindInteger(1, first);
        for (size_t s = 0; s < std::size(shared); ++s) m_apply->bind(int(s) + 2, shared[s]);
        m_apply->bindInteger(10, first);
        m_apply->bindInteger(11, last);
        m_apply->bind(12, pending);
        m_apply->bindInteger(13, sqlite3_int64(rows.size()));
        m_apply->run();
    }
    static void appendItem(std::string& out, const std::string& text)
    {
        size_t units = 0;  // UTF-16 units: one per UTF-8 sequence, two for four-byte ones
        for (const unsigned char byte : text) units += (byte & 0xC0) != 0x80 ? (byte >= 0xF0 ? 2 : 1) : 0;
        out.append(std::to_string(units)).append(1, ':').append(text);
    }

    WritableCopy m_copy;
    bench::RawSqlite m_db;
    std::unique_ptr<bench::RawStatement> m_insert;
    std::unique_ptr<bench::RawStatement> m_nextVersion;
    std::unique_ptr<bench::RawStatement> m_apply;
    std::vector<std::string> m_fieldNames;
    const std::string m_changedAt = historyTime(QDateTime::currentDateTime()).toStdString();
    const std::string m_session = newHistorySessionId().toStdString();
    Times m_times;
};

// Both sides in turns, each on a copy of its own: the same machine load,
// file growth and cache warmth reach both, and the median of the pairs'
// ratios leaves out the runs a neighbour's burst of work disturbed.
void applySideBySide(benchmark::State& state)
{
    ServerInserts server;
    DirectInserts direct;
    int iteration = 0;
    // Warm-up: first statements prepared, pages read, on both sides.
    if (!server.apply(freshNature(iteration)) || !direct.apply(freshNature(iteration)))
        state.SkipWithError("apply failed");
    ++iteration;
    std::vector<double> serverWall, directWall, serverCpu, directCpu, ratios;
    for (auto _ : state) {
        const QString nature = freshNature(iteration++);
        // Alternating which side goes first cancels any advantage of order.
        const bool serverFirst = iteration % 2 == 0;
        bool ok = serverFirst ? server.apply(nature) : direct.apply(nature);
        ok = (serverFirst ? direct.apply(nature) : server.apply(nature)) && ok;
        if (!ok) state.SkipWithError("apply failed");
        serverWall.push_back(server.times().wall);
        directWall.push_back(direct.times().wall);
        serverCpu.push_back(server.times().cpu);
        directCpu.push_back(direct.times().cpu);
        ratios.push_back(server.times().cpu / direct.times().cpu);
    }
    state.counters["server_ms"] = bench::median(serverWall) * 1000;
    state.counters["direct_ms"] = bench::median(directWall) * 1000;
    state.counters["server_cpu_ms"] = bench::median(serverCpu) * 1000;
    state.counters["direct_cpu_ms"] = bench::median(directCpu) * 1000;
    state.counters["ratio"] = bench::median(ratios);
}

}  // namespace

BENCHMARK_CAPTURE(openInProcess, 1m, 1000000)->Name("Open/InProcess/1m")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(openDirect, 1m, 1000000)->Name("Open/DirectSql/1m")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(openInProcess, 1k, 1000)->Name("Open/InProcess/1k")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(openSideBySide, 1m, 1000000)
    ->Name("Open/SideBySide/1m")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2000);
BENCHMARK(applySideBySide)->Name("Apply1kInserts/SideBySide")->Unit(benchmark::kMillisecond)->Iterations(40);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return bench::runWithGoals(argc, argv, [](const bench::CollectingReporter& r) {
        bench::reportGoal("open-1m-inprocess-vs-sqlite", r.counter("Open/SideBySide/1m/iterations:2000", "ratio"), 1.3);
        bench::reportGoal("open-1m-vs-1k", bench::ratio(r.seconds("Open/InProcess/1m"), r.seconds("Open/InProcess/1k")),
                          3);
        bench::reportGoal("apply-1k-inserts-vs-sqlite", r.counter("Apply1kInserts/SideBySide/iterations:40", "ratio"),
                          1.2);
    });
}
