// Opening the first 40-row packet of the 1,000,000-row settings table as
// the screen opens it with colour management on (the main rows and their
// colour instructions under two colour conditions) against opening the
// main rows alone (the baseline, and the limit: the same open without the
// colours, so the ratio is what the colours cost). The two sides run in
// turns, one open each on a session of its own, so that the machine's load
// reaches both alike; the ratio is the median of the pairs' ratios. A turn
// is kept to one open (well under a millisecond): on a busy machine the
// scheduler then seldom takes the processor away in the middle of a turn,
// and the median leaves out the turns it did, where longer turns were all
// cut at random points and the ratio swung with the load.
//
// The coloured side opens as the screen does, the main rows first, then
// their colours with the same condition and order: once its session asked
// for colours, the main query computes them along with its rows, and the
// colour packet is handed out from those (SrvIS01S::coloursOfMainRows).
//
// Goal line:
//   open-colour-1m-vs-plain  the median ratio colours ÷ plain of OpenColours/InTurns/1m
//
// QX_BENCH_COLOUR_PAIRS sets the number of turns (default 2000).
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

int pairs()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("QX_BENCH_COLOUR_PAIRS", &ok);
    return ok && n > 0 ? n : 2000;
}

int openPlain(SrvIS01S& server)
{
    return firstPacket(server, "pvdMain");
}

int openWithColours(SrvIS01S& server)
{
    return firstPacket(server, "pvdMain") + firstPacket(server, "pvdColor");
}

void openInTurns(benchmark::State& state)
{
    auto plain = loggedIn();
    auto coloured = loggedIn();
    coloured->call("AS_DataRequest", {"pvdColor", Variant::array({bench::kOpenCondition, ""})});
    const DataPacket packet = DataPacket::fromVariant(coloured->call("AS_GetRecords", {"pvdColor", 1, true}));
    if (packet.rows.size() != 1 || packet.fieldIndex("gdHead") < 0) {
        state.SkipWithError("the colour provider gives no instructions");
        return;
    }
    // Both sessions warm before timing.
    if (openPlain(*plain) != bench::kPacketRows || openWithColours(*coloured) != 2 * bench::kPacketRows) {
        state.SkipWithError("an open gave fewer rows than a packet");
        return;
    }
    bench::InTurns turns;
    int rows = 0;
    for (auto _ : state) turns.pair([&] { rows += openWithColours(*coloured); }, [&] { rows += openPlain(*plain); });
    benchmark::DoNotOptimize(rows);
    turns.report(state, "colours", "plain");
}

}  // namespace

BENCHMARK(openInTurns)->Name("OpenColours/InTurns/1m")->Iterations(pairs())->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return bench::runWithGoals(argc, argv, [](const bench::CollectingReporter& r) {
        bench::reportGoal("open-colour-1m-vs-plain",
                          r.counter("OpenColours/InTurns/1m/iterations:" + std::to_string(pairs()), "ratio"), 1.2);
    });
}
