// Scrolling a 100,000-row browse set through the grid model, packet by
// packet (40 rows each), the way the main screen's grid pages through the
// voucher settings.
//
//   row-memory-vs-text      heap bytes the runtime holds per fetched row,
//                           against the row's text in the database code page
//   packet-model-vs-server  time for one packet to reach the model (from the
//                           provider's call to the model's new rows), against
//                           the time the provider takes to produce that packet
//
// Reading the new rows' cells, as the grid paints them, is timed on its own
// (BM_GridReadsPacket) and reported beside.
//
// The provider here is an in-process stand-in that generates the rows (the
// application server's own provider is measured by the server's benchmarks);
// both sides of the second ratio are timed in this same run.

#include "Goals.h"

#include "platform/ClientDataSet.h"
#include "platform/CodePage.h"
#include "platform/DataSetModel.h"
#include "platform/DataSource.h"
#include "platform/Dispatch.h"

#include <malloc.h>

using namespace qx;

namespace {

constexpr int kRows = 100000;
constexpr int kPacket = 40;

struct Column {
    const char* name;
    FieldType type;
    int size;
    bool visible;
};

// The voucher-settings table: its columns in dataset order, and which of
// them the browse grid shows.
const Column kColumns[] = {
    {"MB002", FieldType::String, 4, true},    {"MB002C", FieldType::String, 10, true},
    {"MB003", FieldType::String, 4, true},    {"MB003C", FieldType::String, 10, true},
    {"MB048", FieldType::String, 1, true},    {"MB021", FieldType::String, 1, true},
    {"MB005", FieldType::String, 1, true},    {"MB006", FieldType::String, 20, true},
    {"MB006C", FieldType::String, 60, true},  {"MB007", FieldType::String, 20, true},
    {"MB007C", FieldType::String, 60, true},  {"MB008", FieldType::String, 20, true},
    {"MB008C", FieldType::String, 60, true},  {"MB009", FieldType::String, 20, true},
    {"MB009C", FieldType::String, 60, true},  {"MB012", FieldType::String, 20, true},
    {"MB012C", FieldType::String, 60, true},  {"MB018", FieldType::String, 6, true},
    {"MB022", FieldType::String, 6, true},    {"MB019", FieldType::String, 255, true},
    {"MB023", FieldType::String, 20, false},  {"MB024", FieldType::String, 20, false},
    {"MB025", FieldType::String, 6, false},   {"MB026", FieldType::String, 6, false},
    {"MB027", FieldType::String, 1, false},   {"COMPANY", FieldType::String, 10, false},
    {"CREATOR", FieldType::String, 10, false}, {"USR_GROUP", FieldType::String, 10, false},
    {"CREATE_DATE", FieldType::String, 17, false}, {"MODIFIER", FieldType::String, 10, false},
    {"MODI_DATE", FieldType::String, 17, false}, {"FLAG", FieldType::Float, 0, false},
    {"MB010", FieldType::String, 20, false},  {"MB001", FieldType::String, 2, false},
    {"MB011", FieldType::String, 20, false},  {"MB004", FieldType::String, 1, false},
    {"MB015", FieldType::String, 20, false},  {"MB016", FieldType::String, 20, false},
    {"MB017", FieldType::String, 20, false},  {"MB014", FieldType::String, 20, false},
    {"MB013", FieldType::String, 20, false},  {"MB020", FieldType::String, 1, false},
};

QList<FieldDef> tableFields()
{
    QList<FieldDef> fields;
    for (const Column& c : kColumns)
        fields << FieldDef{QString::fromLatin1(c.name), c.type, c.size, false, false,
                           qstrcmp(c.name, "MB001") == 0 || qstrcmp(c.name, "MB002") == 0 || qstrcmp(c.name, "MB020") == 0};
    for (int i = 1; i <= 12; ++i)
        fields << FieldDef{QStringLiteral("UDF%1").arg(i, 2, 10, QLatin1Char('0')), FieldType::String, 255};
    for (int i = 51; i <= 62; ++i) fields << FieldDef{QStringLiteral("UDF%1").arg(i), FieldType::Float, 0};
    return fields;
}

// One generated row: codes vary with the row number, names come from a
// few document types and accounts, most optional columns are empty.
VariantList tableRow(int i)
{
    static const QString docNames[] = {QStringLiteral("生产领料单"), QStringLiteral("销货单"),
                                       QStringLiteral("进货单"), QStringLiteral("调拨单")};
    static const QString accounts[] = {QStringLiteral("生产成本-直接材料"), QStringLiteral("生产成本-直接人工"),
                                       QStringLiteral("制造费用"), QStringLiteral("委外加工")};
    const QString empty;
    auto code = [](int n, int width) { return QString::number(n).rightJustified(width, QLatin1Char('0')); };
    VariantList row;
    row.reserve(66);
    row << code(i % 10000, 4) << docNames[i % 4] << QStringLiteral("9101") << QStringLiteral("记账凭证")
        << QStringLiteral("1") << QStringLiteral("Y") << QStringLiteral("N");
    for (int a = 0; a < 4; ++a) row << QStringLiteral("5101.%1").arg(code(a + 1, 2)) << accounts[(i + a) % 4];
    row << QStringLiteral("1403") << QStringLiteral("原材料") << QStringLiteral("123") << QStringLiteral("12")
        << (i % 5 == 0 ? QStringLiteral("按单据汇总") : empty);
    row << empty << empty << empty << empty << empty;                              // MB023..MB027
    row << QStringLiteral("QRX") << QStringLiteral("DS") << QStringLiteral("G01")
        << QStringLiteral("20261207093015123") << empty << empty << Variant(double(i % 7 + 1));
    row << empty << QStringLiteral("5A") << empty << QStringLiteral("1");      // MB010, MB001, MB011, MB004
    row << empty << empty << empty << empty << empty << QStringLiteral("5");    // MB015..MB013, MB020
    for (int u = 0; u < 12; ++u) row << empty;
    for (int u = 0; u < 12; ++u) row << Variant(0.0);
    return row;
}

// The provider side: builds each packet from generated rows.
class GeneratedProvider : public DispatchObject {
public:
    explicit GeneratedProvider(int rows) : DispatchObject(QStringLiteral("Bench.Provider")), m_rows(rows)
    {
        addMethod("AS_GetRecords", [this](VariantList& args) {
            return packet(args.value(1).toInt(), args.value(2).toBool());
        });
        addMethod("AS_DataRequest", [](VariantList&) { return Variant(); });
    }
    bool atEnd() const { return m_position >= m_rows; }

private:
    Variant packet(int count, bool reset)
    {
        if (reset) m_position = 0;
        const int n = count < 0 ? m_rows - m_position : std::min(count, m_rows - m_position);
        DataPacket p;
        p.fields = m_fields;
        p.rows.reserve(n);
        for (int i = 0; i < n; ++i) p.rows << tableRow(m_position + i);
        m_position += n;
        p.endOfData = m_position >= m_rows;
        return p.toVariant();
    }
    const QList<FieldDef> m_fields = tableFields();
    int m_rows;
    int m_position = 0;
};

// The dataset, source and model of the main screen's grid.
struct Grid {
    std::shared_ptr<GeneratedProvider> provider = std::make_shared<GeneratedProvider>(kRows);
    ClientDataSet dataSet{nullptr, "cdsMain"};
    DataSource source{nullptr, "dsMain"};
    DataSetModel model{&source};

    Grid()
    {
        dataSet.setAppServer(provider);
        dataSet.setProviderName("pvdMain");
        dataSet.setPacketRecords(kPacket);
        source.setDataSet(&dataSet);
    }
    void open()
    {
        dataSet.close();
        dataSet.open();
        dataSet.disableControls();
        for (Field* f : dataSet.fields()) {
            bool visible = f->fieldName().startsWith(QLatin1String("MB0")) && f->fieldName().size() <= 6;
            for (const Column& c : kColumns)
                if (f->fieldName() == QLatin1String(c.name)) visible = c.visible;
            f->setVisible(visible);
        }
        dataSet.enableControls();
    }
    // The display texts of the visible cells of rows [first, last).
    void read(int first, int last)
    {
        for (int r = first; r < last; ++r)
            for (int c = 0; c < model.columnCount(); ++c) benchmark::DoNotOptimize(model.index(r, c).data());
    }
};

void BM_ServerProducesPacket(benchmark::State& state)
{
    GeneratedProvider provider(kRows);
    provider.call("AS_GetRecords", {"pvdMain", kPacket, true});
    for (auto _ : state) {
        if (provider.atEnd()) {
            state.PauseTiming();
            provider.call("AS_GetRecords", {"pvdMain", 0, true});
            state.ResumeTiming();
        }
        Variant packet = provider.call("AS_GetRecords", {"pvdMain", kPacket, false});
        benchmark::DoNotOptimize(packet);
    }
    state.SetItemsProcessed(state.iterations() * kPacket);
}
BENCHMARK(BM_ServerProducesPacket)->Unit(benchmark::kMicrosecond);

void BM_ModelReceivesPacket(benchmark::State& state)
{
    Grid grid;
    grid.open();
    for (auto _ : state) {
        if (!grid.model.canFetchMore({})) {
            state.PauseTiming();
            grid.open();
            state.ResumeTiming();
        }
        grid.model.fetchMore({});
    }
    state.SetItemsProcessed(state.iterations() * kPacket);
}
BENCHMARK(BM_ModelReceivesPacket)->Unit(benchmark::kMicrosecond);

void BM_GridReadsPacket(benchmark::State& state)
{
    Grid grid;
    grid.open();
    while (grid.model.canFetchMore({})) grid.model.fetchMore({});
    int first = 0;
    for (auto _ : state) {
        if (first + kPacket > grid.model.rowCount()) first = 0;
        grid.read(first, first + kPacket);
        first += kPacket;
    }
    state.SetItemsProcessed(state.iterations() * kPacket);
}
BENCHMARK(BM_GridReadsPacket)->Unit(benchmark::kMicrosecond);

// Heap held per row after the whole browse set was paged in, and the text
// of a row in the database code page.
void BM_RowMemory(benchmark::State& state)
{
    for (auto _ : state) {
        Grid grid;
        grid.open();
        malloc_trim(0);
        const size_t before = mallinfo2().uordblks;
        while (grid.model.canFetchMore({})) grid.model.fetchMore({});
        malloc_trim(0);
        const size_t after = mallinfo2().uordblks;
        const int rows = grid.dataSet.recordCount();

        double textBytes = 0;
        for (int i = 0; i < 1000; ++i)
            for (const Variant& v : tableRow(i * (kRows / 1000)))
                textBytes += double(textToCodePageBytes(varToStr(v), 936).size());
        textBytes /= 1000;

        state.counters["rows"] = rows;
        state.counters["heap_bytes_per_row"] = double(after - before) / rows;
        state.counters["held_bytes_per_row"] = double(grid.dataSet.memoryUsage()) / rows;
        state.counters["text_bytes_per_row"] = textBytes;
    }
}
BENCHMARK(BM_RowMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWithGoals(argc, argv, [](const bench::CollectingReporter& r) {
        bench::reportGoal("row-memory-vs-text",
                          bench::ratio(r.counter("BM_RowMemory/iterations:1", "heap_bytes_per_row"),
                                       r.counter("BM_RowMemory/iterations:1", "text_bytes_per_row")),
                          3);
        bench::reportGoal("packet-model-vs-server",
                          bench::ratio(r.seconds("BM_ModelReceivesPacket"), r.seconds("BM_ServerProducesPacket")), 2);
    });
}
