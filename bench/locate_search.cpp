// Quick locate over a large browse set: a search that finds nothing walks
// every record the dataset holds, reading each one's text through the grid
// as the grid shows it.
//
//   locate-100k-vs-scan   a not-found search over 100,000 loaded settings
//                         (bookmark, controls off, the grid's display text of
//                         the note column record by record, read where the
//                         records lie: no scroll handler watches the cursor
//                         walk, so it takes no steps), against a plain
//                         loop over the same display texts, read through the
//                         grid once beforehand and held in a vector (the
//                         baseline: any search must compare every text once
//                         with the same comparison, and nothing less can do
//                         it; what reaching each text through the cursor and
//                         the grid adds is the cost), the two timed in turns

#include "Goals.h"

#include "controls/FDBGrid.h"
#include "controls/QxSearch.h"
#include "lib/SearchMatch.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QApplication>

#include <vector>

namespace {

constexpr int kRows = 100000;
const QString kMissing = QStringLiteral("没有这个摘要");

// 100,000 voucher settings held by a client dataset, shown in a grid.
struct BrowseSet {
    qx::ClientDataSet dataSet{nullptr, QStringLiteral("cdsMain")};
    qx::DataSource source{nullptr, QStringLiteral("dsMain")};
    TFDBGrid grid;
    TqxSearchDialog search;
    int noteColumn = -1;
    std::vector<QString> noteTexts;  // as the grid shows them, row by row

    BrowseSet()
    {
        for (const char* name : {"MB001", "MB002", "MB003", "MB048"})
            dataSet.addField(QLatin1String(name), qx::FieldType::String, 4);
        dataSet.addField(QStringLiteral("MB019"), qx::FieldType::String, 60);
        dataSet.createDataSet();
        for (int i = 0; i < kRows; ++i) {
            dataSet.append();
            dataSet.fieldByName(QStringLiteral("MB001"))->setText(QStringLiteral("N%1").arg(i / 1000 % 10));
            dataSet.fieldByName(QStringLiteral("MB002"))
                ->setText(QStringLiteral("%1").arg(i % 1000, 4, 10, QChar('0')));
            dataSet.fieldByName(QStringLiteral("MB003"))
                ->setText(i % 2 ? QStringLiteral("9101") : QStringLiteral("9102"));
            dataSet.fieldByName(QStringLiteral("MB048"))->setText(i % 2 ? QStringLiteral("1") : QStringLiteral("2"));
            dataSet.fieldByName(QStringLiteral("MB019"))->setText(QStringLiteral("按单据汇总 %1").arg(i));
            dataSet.post();
        }
        dataSet.first();
        source.setDataSet(&dataSet);
        grid.SetDataSource(&source);
        search.SetSearchGrid(&grid);
        noteColumn = 4;
        noteTexts.reserve(kRows);
        for (int row = 0; row < kRows; ++row) noteTexts.push_back(grid.CellText(row, noteColumn));
    }
};

BrowseSet& browseSet()
{
    static BrowseSet set;
    return set;
}

bool locateNotFound(BrowseSet& set)
{
    TSearchRequest request;
    request.Text = kMissing;
    request.FieldName = QStringLiteral("MB019");
    request.FromBeginning = true;
    return set.search.Search(request);
}

bool scanDisplayTexts(const BrowseSet& set)
{
    const TSearchMatch match(kMissing, false, false);
    for (const QString& text : set.noteTexts)
        if (match.Matches(text)) return true;
    return false;
}

void BM_LocateNotFound(benchmark::State& state)
{
    BrowseSet& set = browseSet();
    for (auto _ : state) benchmark::DoNotOptimize(locateNotFound(set));
    if (set.dataSet.recNo() != 1) state.SkipWithError("the cursor moved");
}
BENCHMARK(BM_LocateNotFound)->Unit(benchmark::kMillisecond);

void BM_ScanDisplayTexts(benchmark::State& state)
{
    BrowseSet& set = browseSet();
    for (auto _ : state) benchmark::DoNotOptimize(scanDisplayTexts(set));
}
BENCHMARK(BM_ScanDisplayTexts)->Unit(benchmark::kMillisecond);

// The goal's ratio: both sides in turns (bench::InTurns), so that a burst
// of the machine's load reaches both.
void BM_LocateInTurns(benchmark::State& state)
{
    BrowseSet& set = browseSet();
    bench::InTurns turns;
    bool found = false;
    for (auto _ : state) turns.pair([&] { found |= locateNotFound(set); }, [&] { found |= scanDisplayTexts(set); });
    if (found) state.SkipWithError("the missing text was found");
    turns.report(state, "locate", "scan");
}
BENCHMARK(BM_LocateInTurns)->Name("Locate/InTurns")->Iterations(41)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    browseSet();  // filled before any timing
    return bench::runWithGoals(argc, argv, [](const bench::CollectingReporter& r) {
        bench::reportGoal("locate-100k-vs-scan", r.counter("Locate/InTurns/iterations:41", "ratio"), 2);
    });
}
