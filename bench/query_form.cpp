// A condition as the query form builds it (two terms on indexed columns and
// a LIKE) opened on 1,000,000 settings and its first 40-row packet fetched:
// by the application server in-process and over TCP, against the SQL the
// server's grammar renders from the same text run on the file directly.
//
// Baseline: SQLite's C API alone (RawSqlite.h), the statement prepared and
// its parameters bound once, each run only stepping it and reading every
// value of the 40 rows with sqlite3_column_*, the rows holding what the
// server's packet holds (the names of the codes joined by their tables' keys,
// bench::directSettingsSql). No layer between a program and the engine can
// be cheaper, so the ratios say what the server's grammar, rights, packet
// and wire cost.
//
// Goal lines (each the median ratio of 2,000 pairs run in turns with the
// direct query, bench::InTurns, so that the machine's load reaches both):
//   query-1m-vs-sqlite      Query/InProcess/1m: the server object in process
//   query-1m-tcp-vs-sqlite  Query/Tcp/1m: through the daemon over loopback TCP

#include "DaemonBench.h"
#include "Goals.h"
#include "RawSqlite.h"
#include "ServerBenchData.h"

#include "platform/wire/DataPacket.h"
#include "platform/wire/OpenRecords.h"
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

// The grid's condition and its first packet from a server object in one
// call, as the screen opens, in process or through the daemon.
class ServerQuery {
public:
    explicit ServerQuery(DispatchPtr server) : m_server(std::move(server)), m_condition(gridCondition()) {}
    qsizetype open()
    {
        const OpenRecordsAnswer answer = OpenRecordsAnswer::fromVariant(
            m_server->call(kOpenRecordsMember, {"pvdMain", Variant::array({m_condition, ""}), bench::kPacketRows}));
        return DataPacket::rowCountOf(answer.packet);
    }

private:
    DispatchPtr m_server;
    QString m_condition;
};

DispatchPtr inProcessServer()
{
    auto server = std::make_shared<SrvIS01S>(DatabaseSettings::sqliteFile(bench::settingsTableFile(kRows)));
    server->call("Connect", {bench::demoLogin()});
    return server;
}

// The daemon on a thread of this program and a connection to it, as a
// remote screen has them.
struct TcpServer {
    std::unique_ptr<daemon::DaemonThread> daemon = bench::startDaemon(bench::settingsTableFile(kRows));
    SocketConnection connection;
    DispatchPtr server;
    TcpServer()
    {
        connection.setAddress(QStringLiteral("127.0.0.1"));
        connection.setPort(daemon->port());
        connection.setUserName(QStringLiteral("ADMIN"));
        connection.setPassword(QStringLiteral("admin"));
        server = connection.AppServer();
        if (server->call(QStringLiteral("Connect"), {bench::demoLogin()}).toInt() != 0)
            throw std::runtime_error("the server refused the login");
    }
};

// The SQL the grammar renders from the same condition, prepared and bound
// once through the C API.
class DirectQuery {
public:
    DirectQuery()
        : m_where(qx::sql::renderCondition(gridCondition(), QStringLiteral("KPVMB"), clientCatalog({"DEMO", "ADMIN"}),
                                           qx::sql::Dialect::SQLite)),
          m_db(bench::settingsTableFile(kRows)),
          m_query(m_db.handle(), bench::directSettingsSql(m_where.sql))
    {
        m_texts.reserve(m_where.params.size());  // bound as they are, kept while the statement runs
        for (int i = 0; i < m_where.params.size(); ++i) {
            const QVariant& value = m_where.params[i];
            if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int ||
                value.typeId() == QMetaType::LongLong) {
                m_query.bind(i + 1, value.toDouble());
            } else {
                m_query.bind(i + 1, m_texts.emplace_back(value.toString().toStdString()));
            }
        }
    }
    qsizetype open() { return qsizetype(m_query.rows().size()); }

private:
    qx::sql::BoundSql m_where;
    bench::RawSqlite m_db;
    bench::RawStatement m_query;
    std::vector<std::string> m_texts;
};

// The server's open and the direct one in turns (bench::InTurns), after a
// warm-up of each.
void querySideBySide(benchmark::State& state, ServerQuery& server)
{
    DirectQuery direct;
    qsizetype serverRows = 0, directRows = 0;
    for (int i = 0; i < 20; ++i) {
        serverRows = server.open();
        directRows = direct.open();
    }
    bench::InTurns turns;
    for (auto _ : state) turns.pair([&] { serverRows = server.open(); }, [&] { directRows = direct.open(); });
    if (serverRows != bench::kPacketRows || directRows != bench::kPacketRows)
        state.SkipWithError(QStringLiteral("the first packet holds %1 rows, the query %2")
                                .arg(serverRows)
                                .arg(directRows)
                                .toStdString()
                                .c_str());
    turns.report(state, "server", "direct");
}

void queryInProcess(benchmark::State& state)
{
    ServerQuery server(inProcessServer());
    querySideBySide(state, server);
}

void queryTcp(benchmark::State& state)
{
    TcpServer tcp;
    ServerQuery server(tcp.server);
    querySideBySide(state, server);
}

}  // namespace

BENCHMARK(queryInProcess)->Name("Query/InProcess/1m")->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(queryTcp)->Name("Query/Tcp/1m")->Unit(benchmark::kMicrosecond)->Iterations(2000);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return bench::runWithGoals(argc, argv, [](const bench::CollectingReporter& r) {
        bench::reportGoal("query-1m-vs-sqlite", r.counter("Query/InProcess/1m/iterations:2000", "ratio"), 1.3);
        bench::reportGoal("query-1m-tcp-vs-sqlite", r.counter("Query/Tcp/1m/iterations:2000", "ratio"), 1.6);
    });
}
