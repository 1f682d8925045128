// The formatted export of a 1,000,000-record browse set through the suite's
// spreadsheet application, against the workbook library alone writing the
// same cells, side by side in one run.
//
//   export-formatted-1m-vs-writer   time of ExportFormatted (automation by
//                                   name, cell by cell: each distinct format
//                                   and font a named style of the workbook
//                                   made once, given to a cell in one call)
//                                   over the time the library takes for the
//                                   same cells read from the same records
//                                   (the baseline: libxlsxwriter alone, each
//                                   format made once, is the least work that
//                                   writes this workbook; it writes the very
//                                   cells, formats and fonts the export
//                                   writes, part for part the same file)
//   export-formatted-1m-peak-mb     the export's peak memory above what the
//                                   process held with the records loaded
//
// The records are shaped like the voucher settings: codes, names in
// Chinese, accounts, a coded kind shown by its text, a note on every fifth
// record, a count, an amount with two decimals (every third negative) and
// a flag. QX_BENCH_RECORDS lowers the count for a quick look.
//
// The two sides run in turns (bench::InTurns), the goal being the median of
// the pairs' ratios: a neighbour's burst of work during one side's seconds
// then tips one pair, not the figure. QX_BENCH_EXPORT_PAIRS sets the number
// of turns (default 3).

#include "ExportBrowseSet.h"
#include "Goals.h"

#include "export/FormattedExport.h"
#include "platform/core/ClassRegistry.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "suite/ExcelApplication.h"
#include "suite/ProgIds.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <fstream>
#include <string>

using namespace qx;

namespace {

int recordCount()
{
    bool ok = false;
    const int wanted = qEnvironmentVariableIntValue("QX_BENCH_RECORDS", &ok);
    return ok && wanted > 0 ? wanted : 1000000;
}

QString shownKind(const QString& stored)
{
    return stored == QLatin1String("1") ? QStringLiteral("1:逐张") : QStringLiteral("2:汇总");
}

bench::ExportBrowseSet& browseSet()
{
    static bench::ExportBrowseSet set{recordCount(), bench::Amounts::EveryThirdNegative};
    return set;
}

const TExcelFont kFont{QStringLiteral("Noto Sans CJK SC"), 9};

// ---------------------------------------------------------------- the library alone

struct LibraryFormats {
    lxw_format* label;
    lxw_format* text;
    lxw_format* integer;
    lxw_format* amount;
    lxw_format* negative;
};

enum class Font { None, Plain, Bold, Red };

// Each distinct format is made once, as the library wants it.
lxw_format* cellFormat(lxw_workbook* book, const char* numberFormat, Font font)
{
    lxw_format* format = workbook_add_format(book);
    format_set_num_format(format, numberFormat);
    if (font == Font::None) return format;  // the export gives counts no font of their own
    format_set_font_name(format, "Noto Sans CJK SC");
    format_set_font_size(format, 9);
    if (font == Font::Bold) format_set_bold(format);
    if (font == Font::Red) format_set_font_color(format, LXW_COLOR_RED);
    return format;
}

void writeLibraryAlone(const QString& file)
{
    ClientDataSet& ds = browseSet().dataSet;
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.use_zip64 = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(file).constData(), &options);
    const LibraryFormats f{cellFormat(book, "@", Font::Bold), cellFormat(book, "@", Font::Plain),
                           cellFormat(book, "0_ ", Font::None), cellFormat(book, "#,##0.00_ ", Font::Plain),
                           cellFormat(book, "#,##0.00_ ", Font::Red)};
    lxw_worksheet* sheet = workbook_add_worksheet(book, "KPVI42");
    const QList<Field*> fields = ds.fields();
    for (int c = 0; c < fields.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), fields[c]->displayLabel().toUtf8().constData(), f.label);
    const ClientDataSet::RowReader reader(ds, fields);
    VariantList values;
    for (int row = 0; row < ds.rowCount(); ++row) {
        reader.read(row, values);
        const lxw_row_t r = lxw_row_t(row + 1);
        for (int c = 0; c < fields.size(); ++c) {
            const Variant& value = values.at(c);
            switch (fields[c]->dataType()) {
            case FieldType::Integer: worksheet_write_number(sheet, r, lxw_col_t(c), value.toDouble(), f.integer); break;
            case FieldType::Float: {
                const double amount = value.toDouble();
                worksheet_write_number(sheet, r, lxw_col_t(c), amount, amount < 0 ? f.negative : f.amount);
                break;
            }
            case FieldType::Boolean:
                worksheet_write_string(sheet, r, lxw_col_t(c), value.toBool() ? "Y" : "N", f.text);
                break;
            default: {
                QString text = value.isEmptyOrNull() ? QString() : value.toString();
                if (c == 3) text = shownKind(text);
                if (!text.isEmpty()) worksheet_write_string(sheet, r, lxw_col_t(c), text.toUtf8().constData(), f.text);
            }
            }
        }
    }
    workbook_close(book);
}

// ---------------------------------------------------------------- the export

FormattedExportSettings exportSettings()
{
    FormattedExportSettings settings;
    settings.clientPath = bench::exportFolder().path();
    settings.userId = QStringLiteral("ADMIN");
    settings.programCode = QStringLiteral("KPVI42");
    settings.moment = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5));
    settings.font = kFont;
    settings.displayText = [](const Field& field, const QString& text) {
        return field.fieldName() == QLatin1String("MB048") ? shownKind(text) : text;
    };
    settings.groupDecimals = [](const Field& field) { return field.fieldName() == QLatin1String("AMOUNT") ? 2 : -1; };
    return settings;
}

int pairs()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("QX_BENCH_EXPORT_PAIRS", &ok);
    return ok && n > 0 ? n : 3;
}

void exportInTurns(benchmark::State& state)
{
    ClientDataSet& ds = browseSet().dataSet;
    ScopedScriptedPresenter presenter;  // "open the workbook?" is answered No
    const FormattedExportSettings settings = exportSettings();
    const QString libraryFile = bench::exportFolder().filePath(QStringLiteral("library.xlsx"));
    bench::InTurns turns;
    for (auto _ : state)
        turns.pair(
            [&] {
                presenter->answer(mrNo);
                if (!ExportFormatted(ds, settings)) state.SkipWithError("the export failed");
            },
            [&] { writeLibraryAlone(libraryFile); });
    turns.report(state, "export", "library");
    state.counters["records"] = ds.recordCount();
}
BENCHMARK(exportInTurns)->Name("ExportFormatted/InTurns")->Iterations(pairs())->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- memory

long statusKilobytes(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
    return -1;
}

// The peak resident memory of one export above what the process held
// before it; the kernel's high-water mark is reset first.
double exportPeakMegabytes()
{
    ClientDataSet& ds = browseSet().dataSet;
    ScopedScriptedPresenter presenter;
    presenter->answer(mrNo);
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = statusKilobytes("VmRSS");
    if (!ExportFormatted(ds, exportSettings())) return -1;
    const long peak = statusKilobytes("VmHWM");
    return before < 0 || peak < 0 ? -1 : double(peak - before) / 1024.0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ClassRegistry::registerClass(QString::fromLatin1(suite::kExcelProgId),
                                 [] { return DispatchPtr(std::make_shared<suite::ExcelApplication>()); });
    QDir(bench::exportFolder().path()).mkdir(QStringLiteral("c_data"));
    browseSet();  // loaded before anything is measured
    const double peak = exportPeakMegabytes();
    return bench::runWithGoals(argc, argv, [peak](const bench::CollectingReporter& r) {
        bench::reportGoal("export-formatted-1m-vs-writer",
                          r.counter("ExportFormatted/InTurns/iterations:" + std::to_string(pairs()), "ratio"), 1.2);
        bench::reportGoal("export-formatted-1m-peak-mb", peak, 100);
    });
}
