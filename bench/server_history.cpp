// The change history's price and the reading of a long one.
//
// Goal lines:
//   apply-1k-changes-history-vs-none  one apply changing the note of 1,000
//                          settings on SQLite, with the history writer and
//                          without it (the same apply path, the layout's
//                          history context set or not), in turns: the median
//                          ratio of the pairs
//   history-10k-versions-open-ms  GetRecordHistory over TCP of a record with
//                          10,000 versions: median milliseconds per call
//
// An apply keeps its versions in its own row; the server files them as
// version and record rows after the answer. That work is not in the ratio:
// it is measured after each pair and printed beside the goals
// (history-filing-1k-ms, the median milliseconds to file one apply).
//
// Both work on copies of the cached 10,000-settings table.

#include "BenchConnections.h"
#include "DaemonBench.h"
#include "Goals.h"
#include "ServerBenchData.h"

#include "core/HistoryFiling.h"
#include "core/RecordHistory.h"
#include "core/UpdateApplier.h"
#include "core/ValueCodec.h"
#include "platform/wire/SocketConnection.h"

#include <QTemporaryDir>

using namespace qx;
using namespace qx::server;

namespace {

constexpr int kChangedRecords = 1000;
constexpr int kVersions = 10000;

QList<FieldDef> noteFields()
{
    return {FieldDef{"MB001", FieldType::String, 2, true, false, true},
            FieldDef{"MB002", FieldType::String, 4, true, false, true},
            FieldDef{"MB020", FieldType::String, 1, true, false, true}, FieldDef{"MB019", FieldType::String, 255}};
}

// The settings table's main provider as the server lays it out for ADMIN,
// with or without the history.
ProviderLayout settingsLayout(bool history)
{
    ProviderLayout layout = tableLayout("pvdMain", *currentSchema().table("KPVMB"), "DEMO");
    layout.updatable = true;
    layout.stampedOnChange = {ScopeValue{"MODIFIER", "ADMIN"}, ScopeValue{"MODI_DATE", compactToday()}};
    if (history)
        layout.history = std::make_shared<const HistoryContext>(
            HistoryContext{"DEMO", "KPVI42", "ADMIN", "G01", "127.0.0.1:1", "bench"});
    return layout;
}

// A private copy of the cached table.
QString copyOfSettings(const QTemporaryDir& dir)
{
    const QString path = dir.filePath("settings.sqlite");
    QFile::copy(bench::settingsTableFile(10000), path);
    return path;
}

// 1,000 settings from the first one's place on (ten natures of 100 types
// each), each note changed from what it holds to a new text at every apply.
// The two sides of a pair change sets of their own, so either may go first.
class NoteChanges {
public:
    NoteChanges(Database& db, int first) : m_first(first)
    {
        for (int i = 0; i < kChangedRecords; ++i)
            m_notes << db.selectValue(
                             "SELECT \"MB019\" FROM \"KPVMB\" WHERE \"COMPANY\" = 'DEMO' AND \"MB001\" = ? AND "
                             "\"MB002\" = ? AND \"MB020\" = '5'",
                             {nature(i), type(i)})
                           .toString();
    }
    QString nature(int i) const
    {
        const int n = (m_first + i) / 100;
        return QString(QChar('N' + n / 10)) + QChar('0' + n % 10);
    }
    static QString type(int i) { return QStringLiteral("%1").arg(i % 100, 4, 10, QChar('0')); }
    Delta next()
    {
        ++m_round;
        Delta delta{noteFields(), {}};
        for (int i = 0; i < kChangedRecords; ++i) {
            const QString note = QStringLiteral("round %1 of %2").arg(m_round).arg(i);
            delta.records << DeltaRecord{
                UpdateKind::Modify, {nature(i), type(i), "5", m_notes[i]}, {Variant(), Variant(), Variant(), note}};
            m_notes[i] = note;
        }
        return delta;
    }

private:
    int m_first;
    QStringList m_notes;
    int m_round = 0;
};

void applyOrFail(Database& db, const ProviderLayout& layout, const Delta& delta, benchmark::State& state)
{
    UpdateApplier applier(db, layout);
    const ApplyResult result = applier.apply(delta, 0);
    if (!result.applied)
        state.SkipWithError(
            ("an apply of the benchmark was refused: " + result.errors.value(0).message.toStdString()).c_str());
}

void applyWithAndWithoutHistory(benchmark::State& state)
{
    QTemporaryDir dir;
    Database db(DatabaseSettings::sqliteFile(copyOfSettings(dir)));
    const ProviderLayout withHistory = settingsLayout(true), without = settingsLayout(false);
    NoteChanges historyChanges(db, 0), plainChanges(db, kChangedRecords);
    applyOrFail(db, withHistory, historyChanges.next(), state);  // warm-up: statements prepared, pages read
    applyOrFail(db, without, plainChanges.next(), state);
    fileHistory(db);
    bench::InTurns turns;
    std::vector<double> filing;
    for (auto _ : state) {
        const Delta first = historyChanges.next(), second = plainChanges.next();
        turns.pair([&] { applyOrFail(db, withHistory, first, state); },
                   [&] { applyOrFail(db, without, second, state); });
        qint64 filed = 0;
        filing.push_back(1000 * bench::wallSeconds([&] { filed = fileHistory(db); }));
        if (filed != kChangedRecords) state.SkipWithError("the apply's versions were not filed");
    }
    turns.report(state, "history", "none");
    state.counters["filing_ms"] = bench::median(filing);
}

// One setting changed 10,000 times in one apply: 10,000 versions.
void makeLongHistory(Database& db)
{
    Delta delta{noteFields(), {}};
    QString note = db.selectValue(
                         "SELECT \"MB019\" FROM \"KPVMB\" WHERE \"COMPANY\" = 'DEMO' AND \"MB001\" = 'N0' AND "
                         "\"MB002\" = '0000' AND \"MB020\" = '5'")
                       .toString();
    for (int v = 1; v <= kVersions; ++v) {
        const QString next = QStringLiteral("version %1").arg(v);
        delta.records << DeltaRecord{
            UpdateKind::Modify, {"N0", "0000", "5", note}, {Variant(), Variant(), Variant(), next}};
        note = next;
    }
    UpdateApplier(db, settingsLayout(true)).apply(delta, 0);
    fileHistory(db);  // as the server does after the answer
}

void openLongHistory(benchmark::State& state)
{
    QTemporaryDir dir;
    const DatabaseSettings settings = DatabaseSettings::sqliteFile(copyOfSettings(dir));
    {
        Database db(settings);
        makeLongHistory(db);
    }
    auto daemon = bench::startDaemon(settings);
    auto connection = bench::connectAs(daemon->port(), "ADMIN", "admin");
    const DispatchPtr server = connection->AppServer();
    const Variant key = Variant::array({"N0", "0000", "5"});
    int versions = 0;
    std::vector<double> milliseconds;
    for (auto _ : state) {
        milliseconds.push_back(
            1000 * bench::wallSeconds([&] { versions = server->call("GetRecordHistory", {key}).toArray().count(); }));
    }
    if (versions != kVersions)
        state.SkipWithError(
            QStringLiteral("%1 versions read, %2 made").arg(versions).arg(kVersions).toStdString().c_str());
    state.counters["median_ms"] = bench::median(milliseconds);
}

}  // namespace

BENCHMARK(applyWithAndWithoutHistory)
    ->Name("Apply1kChanges/HistoryVsNone")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(openLongHistory)->Name("History10kVersions/Open")->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return bench::runWithGoals(argc, argv, [](const bench::CollectingReporter& r) {
        bench::reportGoal("apply-1k-changes-history-vs-none",
                          r.counter("Apply1kChanges/HistoryVsNone/iterations:20", "ratio"), 1.10);
        std::printf("history-filing-1k-ms: %.2f (after the commit, not in the ratio)\n",
                    r.counter("Apply1kChanges/HistoryVsNone/iterations:20", "filing_ms"));
        bench::reportGoal("history-10k-versions-open-ms",
                          r.counter("History10kVersions/Open/iterations:20", "median_ms"), 200);
    });
}
