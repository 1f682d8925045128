// Scrolling a 100,000-row browse set through the grid model, packet by
// packet (40 rows each), the way the main screen's grid pages through the
// voucher settings, with the application server object in process on an
// SQLite file of 100,000 settings.
//
//   row-memory-vs-text      heap bytes the runtime holds per fetched row,
//                           against the row's text in the database code page
//                           (the baseline: a row whose values are each read
//                           on their own needs at least their text; only a
//                           value that repeats one stored before it can cost
//                           less, held once and referred to)
//   packet-model-vs-server  time for one packet to reach the model (from the
//                           provider call to the model's new rows, the
//                           server's work included), against the time the
//                           server takes to produce that packet alone: the
//                           median ratio of pairs run in turns (the
//                           baseline: the model cannot show rows before
//                           they exist, so the server's own time is the limit)
//
// Reading the new rows' cells, as the grid paints them (BM_GridReadsPacket),
// and sorting the whole set by a column (BM_SortBrowseSet) are reported beside. The settings file is generated
// once into <build>/bench-data and reused. So is the client's part of a
// packet alone (BM_PacketIntoModel, median_us): the server's answers
// replayed, what the ratio above adds to the server's time.

#include "Goals.h"

#include "admin/DemoData.h"
#include "core/Database.h"
#include "core/SrvIS01S.h"
#include "platform/core/CodePage.h"
#include "platform/core/Dispatch.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/DataSource.h"
#include "platform/wire/PasswordHash.h"
#include "schema/Migrations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <malloc.h>

using namespace qx;
using namespace qx::server;

namespace {

constexpr int kRows = 100000;
constexpr int kPacket = 40;

QString dataFile()
{
    const QString folder = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("../bench-data");
    QDir().mkpath(folder);
    return folder + QStringLiteral("/dataset-kpvmb-%1.sqlite").arg(kRows);
}

// 100 document natures "N0".."W9" with 1,000 document types each, named in
// the document-type table; voucher types, accounts and summary sources filled
// as a company's settings are, a note on every fifth.
void generate(const QString& path)
{
    const QString part = path + ".part";
    QFile::remove(part);
    {
        Database db(DatabaseSettings::sqliteFile(part));
        db.migrate();
        loadDemoData(db, DemoOptions{qx::auth::kMinIterations});
        db.begin();
        static const char* const names[] = {"生产入库单", "委外入库单", "领料单", "退料单", "成本结转单"};
        for (int t = 0; t < 1000; ++t)
            db.runAffected(
                "INSERT INTO \"CMSMQ\" (\"COMPANY\", \"MQ001\", \"MQ002\", \"MQ003\", \"MQ004\", \"MQ005\", "
                "\"MQ006\", \"CREATOR\", \"USR_GROUP\", \"CREATE_DATE\", \"FLAG\") "
                "VALUES ('DEMO', ?, ?, '5A', '0', ?, 'Y', 'ADMIN', 'G01', '20240102', 1)",
                {QStringLiteral("%1").arg(t, 4, 10, QChar('0')), QString::fromUtf8(names[t % 5]),
                 QString::fromUtf8(names[t % 5])});
        for (int i = 0; i < kRows; ++i) {
            const int nature = i / 1000;
            const QString mb001 = QString(QChar('N' + nature / 10)) + QChar('0' + nature % 10);
            db.runAffected(
                "INSERT INTO \"KPVMB\" (\"COMPANY\", \"CREATOR\", \"USR_GROUP\", \"CREATE_DATE\", \"FLAG\", \"MB001\", "
                "\"MB002\", \"MB020\", \"MB003\", \"MB004\", \"MB005\", \"MB006\", \"MB007\", \"MB008\", \"MB009\", "
                "\"MB012\", \"MB018\", \"MB019\", \"MB021\", \"MB022\", \"MB048\") "
                "VALUES ('DEMO', 'ADMIN', 'G01', '20240102093015123', ?, ?, ?, '5', ?, '1', 'Y', '500101', '500102', "
                "'500103', '500104', ?, '12', ?, 'Y', '13', ?)",
                {double(i % 7 + 1), mb001, QStringLiteral("%1").arg(i % 1000, 4, 10, QChar('0')),
                 i % 2 ? QStringLiteral("9101") : QStringLiteral("9102"),
                 i % 3 ? QStringLiteral("1405") : QStringLiteral("1403"),
                 i % 5 == 0 ? QStringLiteral("按单据汇总 %1").arg(i) : QString(), i % 2 ? "1" : "2"});
        }
        db.commit();
    }
    QFile::remove(path);
    QFile::rename(part, path);
}

QString settingsFile()
{
    const QString path = dataFile();
    bool current = false;
    if (QFileInfo::exists(path)) {
        Database db(DatabaseSettings::sqliteFile(path));
        current = db.schemaVersion() == latestSchemaVersion();
    }
    if (!current) generate(path);
    return path;
}

std::shared_ptr<SrvIS01S> loggedInServer()
{
    auto server = std::make_shared<SrvIS01S>(DatabaseSettings::sqliteFile(settingsFile()));
    server->call("Connect", {Variant::array({"KPVI42", "ADMIN", "DEMO", "DEMO", true, false})});
    return server;
}

// The columns the browse grid of the screen shows; the rest are hidden.
bool shownInGrid(const QString& field)
{
    static const QStringList shown = {"MB002",  "MB002C", "MB003",  "MB003C", "MB048", "MB021",  "MB005",
                                      "MB006",  "MB006C", "MB007",  "MB007C", "MB008", "MB008C", "MB009",
                                      "MB009C", "MB012",  "MB012C", "MB018",  "MB022", "MB019"};
    return shown.contains(field);
}

// The dataset, source and model of the main screen's grid.
struct Grid {
    std::shared_ptr<SrvIS01S> server = loggedInServer();
    ClientDataSet dataSet{nullptr, "cdsMain"};
    DataSource source{nullptr, "dsMain"};
    DataSetModel model{&source};

    Grid()
    {
        dataSet.setAppServer(server);
        dataSet.setProviderName("pvdMain");
        dataSet.setPacketRecords(kPacket);
        dataSet.setFetchOnDemand(false);
        source.setDataSet(&dataSet);
    }
    void open()
    {
        dataSet.close();
        dataSet.dataRequest(Variant::array({"", ""}));
        dataSet.open();
        dataSet.disableControls();
        for (Field* f : dataSet.fields()) f->setVisible(shownInGrid(f->fieldName()));
        dataSet.enableControls();
    }
    // The display texts of the visible cells of rows [first, last).
    void read(int first, int last)
    {
        for (int r = first; r < last; ++r)
            for (int c = 0; c < model.columnCount(); ++c) benchmark::DoNotOptimize(model.index(r, c).data());
    }
};

// The provider paged packet by packet, reopened at the end.
class ServerPaging {
public:
    void reopen()
    {
        m_server->call("AS_DataRequest", {"pvdMain", Variant::array({"", ""})});
        m_server->call("AS_GetRecords", {"pvdMain", kPacket, true});
        m_fetched = kPacket;
    }
    bool atEnd() const { return m_fetched >= kRows; }
    void nextPacket()
    {
        benchmark::DoNotOptimize(m_server->call("AS_GetRecords", {"pvdMain", kPacket, false}));
        m_fetched += kPacket;
    }

private:
    std::shared_ptr<SrvIS01S> m_server = loggedInServer();
    int m_fetched = 0;
};

// A packet received by the model (the server's work included) and one
// produced by the server alone, in turns (bench::InTurns). Reopening at the
// end is not timed.
void BM_PacketSideBySide(benchmark::State& state)
{
    ServerPaging server;
    server.reopen();
    Grid grid;
    grid.open();
    bench::InTurns turns;
    for (auto _ : state) {
        if (!grid.model.canFetchMore({})) grid.open();
        if (server.atEnd()) server.reopen();
        turns.pair([&] { grid.model.fetchMore({}); }, [&] { server.nextPacket(); });
    }
    turns.report(state, "model", "server");
}
BENCHMARK(BM_PacketSideBySide)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// A copy of a packet as fresh as the server's own: arrays and texts made
// anew (in the cache, as the server's answer is when the client reads it), a
// text shared with the row before still shared.
Variant freshCopy(const Variant& value, QHash<const QChar*, QString>& texts)
{
    if (const QString* text = value.stringIf()) {
        if (text->isEmpty()) return *text;
        auto it = texts.find(text->constData());
        if (it == texts.end()) it = texts.insert(text->constData(), QString(text->constData(), text->size()));
        return *it;
    }
    if (!value.isArray()) return value;
    VariantList items;
    items.reserve(value.toArray().count());
    for (const Variant& item : value.toArray().raw()) items << freshCopy(item, texts);
    return Variant::array(items);
}

// A packet as fresh as the server's answer: all made anew but its field
// list, which the server shares among the packets of the same columns.
Variant freshPacket(const Variant& packet)
{
    QHash<const QChar*, QString> texts;
    VariantList items;
    for (const Variant& item : packet.toArray().raw()) items << (items.size() == 1 ? item : freshCopy(item, texts));
    return Variant::array(items);
}

// The server's answers taken beforehand and handed out again as fresh
// copies, so that only the client's part is timed: reading the packet,
// storing its rows and announcing them to the model. The replay holds the
// answer it gave until the next, so freeing it is not timed either (the
// server's side frees its answer too).
class ReplayServer : public DispatchObject {
public:
    explicit ReplayServer(int packets) : DispatchObject("ReplayServer")
    {
        SrvIS01S& server = *m_server;
        server.call("AS_DataRequest", {"pvdMain", Variant::array({"", ""})});
        for (int i = 0; i < packets; ++i)
            m_answers.push_back(server.call("AS_GetRecords", {"pvdMain", kPacket, i == 0}));
        addMethod("AS_DataRequest", [](VariantList&) { return Variant(); });
        addMethod("AS_GetRecords", [this](VariantList& args) {
            if (args.value(2).toBool()) {
                m_next = 0;
                prepareNext();
            }
            return m_prepared;
        });
    }
    bool atEnd() const { return m_next >= m_answers.size(); }
    // Made before the call, untimed.
    void prepareNext() { m_prepared = freshPacket(m_answers[m_next++]); }

private:
    std::shared_ptr<SrvIS01S> m_server = loggedInServer();
    std::vector<Variant> m_answers;
    size_t m_next = 0;
    Variant m_prepared;
};

void BM_PacketIntoModel(benchmark::State& state)
{
    auto replay = std::make_shared<ReplayServer>(50);
    Grid grid;
    grid.dataSet.setAppServer(replay);
    grid.open();
    std::vector<double> times;
    for (auto _ : state) {
        state.PauseTiming();
        if (replay->atEnd()) grid.open();
        replay->prepareNext();
        state.ResumeTiming();
        times.push_back(bench::wallSeconds([&] { grid.model.fetchMore({}); }));
    }
    // The median leaves out the packets during which the machine ran others.
    state.counters["median_us"] = bench::median(times) * 1e6;
}
BENCHMARK(BM_PacketIntoModel)->Unit(benchmark::kMicrosecond);

void BM_GridReadsPacket(benchmark::State& state)
{
    Grid grid;
    grid.open();
    for (int i = 0; i < 50 && grid.model.canFetchMore({}); ++i) grid.model.fetchMore({});
    int first = 0;
    for (auto _ : state) {
        if (first + kPacket > grid.model.rowCount()) first = 0;
        grid.read(first, first + kPacket);
        first += kPacket;
    }
    state.SetItemsProcessed(state.iterations() * kPacket);
}
BENCHMARK(BM_GridReadsPacket)->Unit(benchmark::kMicrosecond);

// A title click on the whole browse set: ascending by the note, then
// descending (the grid's second click), alternately.
void BM_SortBrowseSet(benchmark::State& state)
{
    Grid grid;
    grid.open();
    grid.dataSet.fetchAll();
    grid.dataSet.addIndex("MB019", "MB019", ixDescending, "MB019");
    bool descending = false;
    for (auto _ : state) {
        if (descending)
            grid.dataSet.setIndexName("MB019");
        else
            grid.dataSet.setIndexFieldNames("MB019");
        descending = !descending;
    }
    state.counters["rows"] = grid.dataSet.recordCount();
}
BENCHMARK(BM_SortBrowseSet)->Unit(benchmark::kMillisecond);

// Bytes the allocator has handed out: its heap's blocks and the large ones
// it maps apart (whether a large block is mapped depends on what the process
// freed before, so counting one kind alone would depend on it too).
size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Heap held per row after the whole browse set was paged in, against the
// text of the rows' values in the database code page (sampled).
void BM_RowMemory(benchmark::State& state)
{
    for (auto _ : state) {
        Grid grid;
        // The server runs in this process: a first pass fills its bounded
        // page cache, which is none of the rows' cost.
        grid.open();
        while (grid.model.canFetchMore({})) grid.model.fetchMore({});
        grid.open();
        malloc_trim(0);
        const size_t before = heapInUse();
        while (grid.model.canFetchMore({})) grid.model.fetchMore({});
        malloc_trim(0);
        const size_t after = heapInUse();
        const int rows = grid.dataSet.recordCount();

        double textBytes = 0;
        const int step = std::max(1, rows / 1000);
        int sampled = 0;
        for (int row = 0; row < rows; row += step, ++sampled) {
            ClientDataSet::RowScope scope(grid.dataSet, row);
            for (Field* f : grid.dataSet.fields()) textBytes += double(textToCodePageBytes(f->asString(), 936).size());
        }
        state.counters["rows"] = rows;
        state.counters["heap_bytes_per_row"] = double(after - before) / std::max(rows, 1);
        state.counters["held_bytes_per_row"] = double(grid.dataSet.memoryUsage()) / std::max(rows, 1);
        state.counters["text_bytes_per_row"] = textBytes / std::max(sampled, 1);
    }
}
BENCHMARK(BM_RowMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    settingsFile();  // generated before any timing
    return bench::runWithGoals(argc, argv, [](const bench::CollectingReporter& r) {
        bench::reportGoal("row-memory-vs-text",
                          bench::ratio(r.counter("BM_RowMemory/iterations:1", "heap_bytes_per_row"),
                                       r.counter("BM_RowMemory/iterations:1", "text_bytes_per_row")),
                          1.25);
        bench::reportGoal("packet-model-vs-server", r.counter("BM_PacketSideBySide/iterations:3000", "ratio"), 1.05);
    });
}
