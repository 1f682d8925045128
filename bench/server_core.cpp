// The application server in-process against plain Qt SQL on the same SQLite
// file: opening a condition and fetching the first 40-row packet on 1,000,000
// and on 1,000 settings, and applying 1,000 inserts in one change log.
//
// Goal lines:
//   open-1m-inprocess-vs-sqlite  Open/InProcess/1m  ÷ Open/DirectSql/1m
//   open-1m-vs-1k                Open/InProcess/1m  ÷ Open/InProcess/1k
//   apply-1k-inserts-vs-sqlite   Apply1kInserts/InProcess ÷ Apply1kInserts/DirectSql
//                                (each run 20 times: ".../iterations:20")
//
// The tables are generated once into <build>/bench-data and reused.

#include "Goals.h"
#include "ServerBenchData.h"

#include "core/Database.h"
#include "core/SrvIS01S.h"
#include "demo/DemoData.h"
#include "platform/wire/DataPacket.h"
#include "platform/wire/PasswordHash.h"
#include "schema/Migrations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <memory>

using namespace qx;
using namespace qx::server;

namespace {

using bench::settingsTableFile;
const char* const kCondition = bench::kOpenCondition;
const char* const kDirectSql = bench::kOpenDirectSql;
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
    const QString path = tableFile(rows);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "direct-open");
        db.setDatabaseName(path);
        db.open();
        for (auto _ : state) {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            q.exec(kDirectSql);
            QList<QVariantList> result = bench::readRows(q);
            benchmark::DoNotOptimize(result);
        }
    }
    QSqlDatabase::removeDatabase("direct-open");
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

void applyInProcess(benchmark::State& state)
{
    WritableCopy copy;
    auto server = loggedIn(copy.path);
    int iteration = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Delta delta{insertFields(), {}};
        const QString nature = freshNature(iteration++);
        for (int i = 0; i < 1000; ++i) delta.records << DeltaRecord{UpdateKind::Insert, {}, insertValues(nature, i)};
        const Variant log = delta.toVariant();
        state.ResumeTiming();
        const ApplyResult result = ApplyResult::fromVariant(server->call("AS_ApplyUpdates", {"pvdMain", log, 0}));
        if (!result.applied) state.SkipWithError("apply failed");
    }
}

void applyDirect(benchmark::State& state)
{
    WritableCopy copy;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "direct-apply");
        db.setDatabaseName(copy.path);
        db.open();
        QStringList columns, marks;
        for (const FieldDef& f : insertFields()) {
            columns << '"' + f.name + '"';
            marks << "?";
        }
        int iteration = 0;
        for (auto _ : state) {
            const QString nature = freshNature(iteration++);
            db.transaction();
            QSqlQuery q(db);
            q.prepare(QStringLiteral("INSERT INTO \"KPVMB\" (%1) VALUES (%2)").arg(columns.join(','), marks.join(',')));
            for (int i = 0; i < 1000; ++i) {
                const VariantList values = insertValues(nature, i);
                for (int c = 0; c < values.size(); ++c)
                    q.bindValue(c, values[c].type() == VarType::Double ? QVariant(values[c].toDouble())
                                                                       : QVariant(values[c].toString()));
                if (!q.exec()) state.SkipWithError("insert failed");
            }
            db.commit();
        }
    }
    QSqlDatabase::removeDatabase("direct-apply");
}

}  // namespace

BENCHMARK_CAPTURE(openInProcess, 1m, 1000000)->Name("Open/InProcess/1m")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(openDirect, 1m, 1000000)->Name("Open/DirectSql/1m")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(openInProcess, 1k, 1000)->Name("Open/InProcess/1k")->Unit(benchmark::kMicrosecond);
BENCHMARK(applyInProcess)->Name("Apply1kInserts/InProcess")->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(applyDirect)->Name("Apply1kInserts/DirectSql")->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return bench::runWithGoals(argc, argv, [](const bench::CollectingReporter& r) {
        bench::reportGoal("open-1m-inprocess-vs-sqlite",
                          bench::ratio(r.seconds("Open/InProcess/1m"), r.seconds("Open/DirectSql/1m")), 2);
        bench::reportGoal("open-1m-vs-1k", bench::ratio(r.seconds("Open/InProcess/1m"), r.seconds("Open/InProcess/1k")),
                          3);
        bench::reportGoal("apply-1k-inserts-vs-sqlite",
                          bench::ratio(r.seconds("Apply1kInserts/InProcess/iterations:20"),
                                       r.seconds("Apply1kInserts/DirectSql/iterations:20")),
                          2);
    });
}
