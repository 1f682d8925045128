// The plain export of a 100,000-record browse set against the worksheet
// writer alone writing the same cells, side by side in one run.
//
//   export-plain-100k-vs-writer   time of ExportPlain (reading the fields of
//                                 every record, labels, sheets, file) over
//                                 the time the writer takes for the very
//                                 same cells, prepared beforehand (the
//                                 baseline: the worksheet writer is the one
//                                 engine for this file format, and given
//                                 cells ready to write it does nothing but
//                                 write them; reading and labelling the
//                                 records is what the export adds)
//
// The two sides run in turns (bench::InTurns), one export each, and the
// goal is the median of the pairs' ratios: a neighbour's burst of work then
// reaches both sides alike instead of tipping the ratio.
// QX_BENCH_EXPORT_PAIRS sets the number of turns (default 15).
//
// The records are shaped like the voucher settings the screen shows: codes,
// names in Chinese, accounts, flags, a count, an amount and a note on every
// fifth record. 100,000 records fill two sheets.

#include "ExportBrowseSet.h"
#include "Goals.h"

#include "export/PlainExport.h"
#include "export/PlainExportSheet.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "platform/worksheet/XlsWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <malloc.h>

#include <variant>
#include <vector>

using namespace qx;

namespace {

constexpr int kRecords = 100000;

bench::ExportBrowseSet& browseSet()
{
    static bench::ExportBrowseSet set{kRecords, bench::Amounts::Positive};
    return set;
}

// The cells the export writes, as the writer alone is given them.
struct Cell {
    int row, column;
    std::variant<double, QString> value;
};
struct Page {
    std::vector<Cell> cells;
};

std::vector<Page> preparedCells()
{
    ClientDataSet& ds = browseSet().dataSet;
    std::vector<Page> pages;
    auto labels = [&](Page& page) {
        for (int c = 0; c < ds.fieldCount(); ++c) page.cells.push_back({0, c, ds.fields()[c]->displayLabel()});
    };
    constexpr int kPerPage = PlainExportSheet::kRowsPerPage - 1;
    for (int i = 0; i < ds.rowCount(); ++i) {
        if (i % kPerPage == 0) labels(pages.emplace_back());
        const int row = i % kPerPage + 1;
        ClientDataSet::RowScope scope(ds, i);
        for (int c = 0; c < ds.fieldCount(); ++c) {
            const Field& f = *ds.fields()[c];
            if (f.dataType() == FieldType::Integer || f.dataType() == FieldType::Float)
                pages.back().cells.push_back({row, c, f.asFloat()});
            else if (f.dataType() == FieldType::Boolean)
                pages.back().cells.push_back({row, c, f.asBoolean() ? QStringLiteral("Y") : QStringLiteral("N")});
            else if (!f.displayText().isEmpty())
                pages.back().cells.push_back({row, c, f.displayText()});
        }
    }
    return pages;
}

void writeAlone(const std::vector<Page>& pages, const QString& file)
{
    XlsWriter writer;
    writer.open(file);
    for (const Page& page : pages) {
        writer.addSheet({});
        for (const Cell& cell : page.cells) {
            if (const double* number = std::get_if<double>(&cell.value))
                writer.writeNumber(cell.row, cell.column, *number);
            else
                writer.writeLabel(cell.row, cell.column, std::get<QString>(cell.value));
        }
    }
    writer.close();
}

int pairs()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("QX_BENCH_EXPORT_PAIRS", &ok);
    return ok && n > 0 ? n : 15;
}

void exportInTurns(benchmark::State& state)
{
    ClientDataSet& ds = browseSet().dataSet;
    const std::vector<Page> pages = preparedCells();
    const QString writerFile = bench::exportFolder().filePath(QStringLiteral("writer.xls"));
    ScopedScriptedPresenter presenter;  // "open the file?" is answered No
    PlainExportSettings settings;
    settings.clientPath = bench::exportFolder().path();
    settings.userId = QStringLiteral("ADMIN");
    settings.programCode = QStringLiteral("KPVI42");
    settings.moment = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5));
    QDir(bench::exportFolder().path()).mkdir(QStringLiteral("c_data"));
    auto exportOnce = [&] {
        presenter->answer(mrNo);
        if (!ExportPlain(ds, settings)) state.SkipWithError("the export failed");
    };
    // Both sides warm (files made, heap grown) before timing.
    exportOnce();
    writeAlone(pages, writerFile);
    bench::InTurns turns;
    for (auto _ : state) turns.pair(exportOnce, [&] { writeAlone(pages, writerFile); });
    turns.report(state, "export", "writer");
    state.counters["records"] = ds.recordCount();
    state.counters["sheets"] = double(pages.size());
}
BENCHMARK(exportInTurns)->Name("ExportPlain/InTurns/100k")->Iterations(pairs())->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Both sides build the same workbook in memory, buffers of some 25 MB.
    // Left to itself the allocator hands such memory back after every run and
    // faults it in again on the next, or not, depending on the holes the
    // side's preparation happened to leave in the heap (the prepared cells of
    // the writer's side leave large ones). Keeping freed memory makes both
    // sides run on the same warm heap, so the ratio compares their work.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    QCoreApplication app(argc, argv);
    browseSet();  // built before any timing
    return bench::runWithGoals(argc, argv, [](const bench::CollectingReporter& r) {
        bench::reportGoal("export-plain-100k-vs-writer",
                          r.counter("ExportPlain/InTurns/100k/iterations:" + std::to_string(pairs()), "ratio"), 1.2);
    });
}
