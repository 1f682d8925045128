// Opening the first 40-row packet of the 1,000,000-row settings table as
// the screen opens it with colour management on (the main rows and their
// colour instructions under two colour conditions) against opening the
// main rows alone, side by side in one run.
//
// Goal line:
//   open-colour-1m-vs-plain  OpenColours/TwoConditions/1m ÷ OpenColours/Plain/1m
//
// The table is generated once into <build>/bench-data and reused; the run
// stores its two conditions as the program's colour XML there (nothing
// else reads them).

#include "Goals.h"
#include "ServerBenchData.h"

#include "core/Database.h"
#include "core/SrvIS01S.h"
#include "platform/wire/DataPacket.h"

#include <QCoreApplication>

#include <memory>

using namespace qx;
using namespace qx::server;

namespace {

const char* const kColours =
    "<colormanager><head><component name=\"gdHead\" enable=\"Y\">"
    "<condition value=\"ISNULL(KPVMB.MB012, '') = ''\" colorx=\"255\" bold=\"Y\" msg=\"no credit account\"/>"
    "<condition value=\"KPVMB.MB048 = '2'\" colorx=\"8388608\" bkcolor=\"15132390\" msg=\"summary\"/>"
    "</component></head></colormanager>";

QString tableWithColours()
{
    const QString path = bench::settingsTableFile(1000000);
    Database db(DatabaseSettings::sqliteFile(path));
    db.runAffected("DELETE FROM \"ADMNH\" WHERE \"COMPANY\" = 'DEMO' AND \"NH001\" = 'KPVI42'");
    db.runAffected(
        "INSERT INTO \"ADMNH\" (\"COMPANY\", \"NH001\", \"NH002\", \"NH003\", \"FLAG\") "
        "VALUES ('DEMO', 'KPVI42', 'bench', ?, 1)",
        {QString::fromUtf8(kColours)});
    return path;
}

std::shared_ptr<SrvIS01S> loggedIn()
{
    static const QString path = tableWithColours();
    auto server = std::make_shared<SrvIS01S>(DatabaseSettings::sqliteFile(path));
    server->call("Connect", {bench::demoLogin()});
    return server;
}

int firstPacket(SrvIS01S& server, const char* provider)
{
    server.call("AS_DataRequest", {provider, Variant::array({bench::kOpenCondition, ""})});
    return int(DataPacket::fromVariant(server.call("AS_GetRecords", {provider, bench::kPacketRows, true})).rows.size());
}

void open(benchmark::State& state, bool colours)
{
    auto server = loggedIn();
    for (auto _ : state) {
        int rows = firstPacket(*server, "pvdMain");
        if (colours) rows += firstPacket(*server, "pvdColor");
        benchmark::DoNotOptimize(rows);
    }
    if (!colours) return;
    const DataPacket packet = DataPacket::fromVariant(server->call("AS_GetRecords", {"pvdColor", 1, true}));
    if (packet.rows.size() != 1 || packet.fieldIndex("gdHead") < 0)
        state.SkipWithError("the colour provider gives no instructions");
}

}  // namespace

BENCHMARK_CAPTURE(open, plain, false)->Name("OpenColours/Plain/1m")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(open, colours, true)->Name("OpenColours/TwoConditions/1m")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return bench::runWithGoals(argc, argv, [](const bench::CollectingReporter& r) {
        bench::reportGoal("open-colour-1m-vs-plain",
                          bench::ratio(r.seconds("OpenColours/TwoConditions/1m"), r.seconds("OpenColours/Plain/1m")),
                          1.5);
    });
}
