// A condition as the query form builds it (two terms on indexed columns and
// a LIKE) opened on 1,000,000 settings and its first 40-row packet fetched:
// by the application server in-process and over TCP, against the SQL the
// server's grammar renders from the same text run on the file directly.
//
// Baseline: SQLite's C API alone (RawSqlite.h), the statement prepared and
// its parameters bound once, each run only stepping it and reading every
// value of the 40 rows with sqlite3_column_*. No layer between a program and
// the engine can be cheaper, so the ratios say what the server's grammar,
// rights, packet and wire cost.
//
// Goal lines:
//   query-1m-vs-sqlite      Query/InProcess/1m ÷ Query/DirectSql/1m
//   query-1m-tcp-vs-sqlite  Query/Tcp/1m       ÷ Query/DirectSql/1m

#include "DaemonBench.h"
#include "Goals.h"
#include "RawSqlite.h"
#include "ServerBenchData.h"

#include "platform/wire/DataPacket.h"
#include "platform/wire/SocketConnection.h"
#include "query/GridCondition.h"
#include "query/QueryOperators.h"
#include "schema/SchemaCatalog.h"
#include "sql/SqlGrammar.h"

using namespace qx;
using namespace qx::server;

namespace {

constexpr int kRows = 1000000;

// The grid of the query form: nature from "S0", document types from
// "0005", notes starting with "note 5".
QString gridCondition()
{
    TRecordInfoList catalogue;
    for (const char* name : {"MB001", "MB002", "MB019"})
        catalogue.Add(QLatin1String(name),
                      TRecordInfo{QLatin1String(name), {}, {}, QStringLiteral("KPVMB.") + QLatin1String(name)});
    TGridConditionSettings settings;
    settings.RecordInfos = &catalogue;
    settings.OperatorPickList = DefaultOperatorPickListText().split(QStringLiteral("\r\n"));
    const QList<TConditionRow> rows = {
        {QStringLiteral("MB001"), QStringLiteral("大于或等于"), QStringLiteral("S0"), QStringLiteral("AND")},
        {QStringLiteral("MB002"), QStringLiteral("大于或等于"), QStringLiteral("0005"), QStringLiteral("AND")},
        {QStringLiteral("MB019"), QStringLiteral("起始于"), QStringLiteral("note 5"), QStringLiteral("AND")},
    };
    return BuildGridCondition(rows, settings);
}

void openThrough(benchmark::State& state, const DispatchPtr& server)
{
    const QString condition = gridCondition();
    int fetched = 0;
    for (auto _ : state) {
        server->call("AS_DataRequest", {"pvdMain", Variant::array({condition, ""})});
        const Variant packet = server->call("AS_GetRecords", {"pvdMain", bench::kPacketRows, true});
        fetched = int(DataPacket::fromVariant(packet).rows.size());
    }
    if (fetched != bench::kPacketRows)
        state.SkipWithError(QStringLiteral("the first packet holds %1 rows").arg(fetched).toStdString().c_str());
}

void queryInProcess(benchmark::State& state)
{
    auto server = std::make_shared<SrvIS01S>(DatabaseSettings::sqliteFile(bench::settingsTableFile(kRows)));
    server->call("Connect", {bench::demoLogin()});
    openThrough(state, server);
}

void queryTcp(benchmark::State& state)
{
    const auto daemon = bench::startDaemon(bench::settingsTableFile(kRows));
    SocketConnection connection;
    connection.setAddress(QStringLiteral("127.0.0.1"));
    connection.setPort(daemon->port());
    connection.setUserName(QStringLiteral("ADMIN"));
    connection.setPassword(QStringLiteral("admin"));
    const DispatchPtr server = connection.AppServer();
    if (server->call(QStringLiteral("Connect"), {bench::demoLogin()}).toInt() != 0)
        state.SkipWithError("the server refused the login");
    openThrough(state, server);
}

void queryDirect(benchmark::State& state)
{
    const qx::sql::BoundSql where = qx::sql::renderCondition(
        gridCondition(), QStringLiteral("KPVMB"), clientCatalog({"DEMO", "ADMIN"}), qx::sql::Dialect::SQLite);
    const QString sql = QStringLiteral(
                            "SELECT * FROM \"KPVMB\" WHERE \"COMPANY\" = 'DEMO' AND (%1) "
                            "ORDER BY \"MB001\", \"MB002\", \"MB020\" LIMIT %2")
                            .arg(where.sql)
                            .arg(bench::kPacketRows);
    bench::RawSqlite db(bench::settingsTableFile(kRows));
    bench::RawStatement query(db.handle(), sql);
    std::vector<std::string> texts;  // bound once, kept while the statement runs
    texts.reserve(where.params.size());
    for (int i = 0; i < where.params.size(); ++i) {
        const QVariant& value = where.params[i];
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int ||
            value.typeId() == QMetaType::LongLong) {
            query.bind(i + 1, value.toDouble());
        } else {
            query.bind(i + 1, texts.emplace_back(value.toString().toStdString()));
        }
    }
    size_t fetched = 0;
    for (auto _ : state) {
        const std::vector<bench::RawRow> rows = query.rows();
        fetched = rows.size();
        benchmark::DoNotOptimize(rows.data());
    }
    if (fetched != size_t(bench::kPacketRows)) state.SkipWithError("the direct query found too few rows");
}

}  // namespace

BENCHMARK(queryInProcess)->Name("Query/InProcess/1m")->Unit(benchmark::kMicrosecond);
BENCHMARK(queryTcp)->Name("Query/Tcp/1m")->Unit(benchmark::kMicrosecond);
BENCHMARK(queryDirect)->Name("Query/DirectSql/1m")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return bench::runWithGoals(argc, argv, [](const bench::CollectingReporter& r) {
        bench::reportGoal("query-1m-vs-sqlite",
                          bench::ratio(r.seconds("Query/InProcess/1m"), r.seconds("Query/DirectSql/1m")), 1.3);
        bench::reportGoal("query-1m-tcp-vs-sqlite",
                          bench::ratio(r.seconds("Query/Tcp/1m"), r.seconds("Query/DirectSql/1m")), 1.6);
    });
}
