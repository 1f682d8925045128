// The formatted export through the spreadsheet application of this platform:
// what another program reads from the workbook (values, number formats,
// fonts, sheets), where it lands, and the failures that leave nothing.

#include "XlsReadBack.h"

#include "export/FormattedExport.h"
#include "export/OleExcel.h"
#include "platform/core/ClassRegistry.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "suite/ExcelApplication.h"
#include "suite/ProgIds.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qx;
using qxtest::readWorkbook;

namespace {

// The fixed moment stamped into the file name: 2024-01-02 03:04:05 gives the suffix
// _20240102030405 that expectedFile and userFolder look for.
const QDateTime kMoment(QDate(2024, 1, 2), QTime(3, 4, 5));

// Registers a factory under the spreadsheet's prog id, and the export reaches the application
// through it; the test that unregisters it shows that without it the export writes nothing.
void registerSpreadsheet()
{
    ClassRegistry::registerClass(QString::fromLatin1(suite::kExcelProgId),
                                 [] { return DispatchPtr(std::make_shared<suite::ExcelApplication>()); });
}

// A code, a coded kind shown by its text, a count, an amount, a flag and a
// date; a hidden field stays out.
DataPacket packet(int rows)
{
    DataPacket p;
    // The String lengths are the field sizes; SECRET is declared like the others and is only kept
    // out by being hidden in open().
    p.fields = {FieldDef{"MB002", FieldType::String, 4}, FieldDef{"MB048", FieldType::String, 1},
                FieldDef{"CNT", FieldType::Integer},     FieldDef{"AMOUNT", FieldType::Float},
                FieldDef{"ACTIVE", FieldType::Boolean},  FieldDef{"MADE", FieldType::DateTime},
                FieldDef{"SECRET", FieldType::String, 4}};
    // Record i: the code is i+1 padded to four digits ("0001" first), the kind alternates "1"/"2",
    // the count is i*10, the amount is 1234567.891+i on even rows and -1234.5-i on odd ones (row 1
    // gives -1235.5), the flag is true on even rows and the date is 2024-03-01 plus i days.
    for (int i = 0; i < rows; ++i)
        p.rows << VariantList{QStringLiteral("%1").arg(i + 1, 4, 10, QLatin1Char('0')),
                              QStringLiteral("%1").arg(i % 2 + 1),
                              Variant(qint32(i * 10)),
                              Variant(i % 2 ? -1234.5 - i : 1234567.891 + i),
                              Variant(i % 2 == 0),
                              Variant::fromDateTime(QDateTime(QDate(2024, 3, 1).addDays(i), QTime(0, 0))),
                              QStringLiteral("x")};
    return p;
}

// The scripted presenter stands in for the dialogs: a test queues its answer first, then reads
// back the message texts shown and the documents it was asked to open.
class FormattedExportTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ScopedScriptedPresenter presenter;
    ClientDataSet ds{nullptr, "cdsMain"};

    // Registered again before every test because one test unregisters the class.
    void SetUp() override { registerSpreadsheet(); }
    // Labels set here become the header row; fields left without one (CNT, ACTIVE, MADE) are
    // headed by their field names.
    void open(int rows)
    {
        ds.setPacketData(packet(rows));
        ds.fieldByName("MB002")->setDisplayLabel("单别");
        ds.fieldByName("MB048")->setDisplayLabel("凭证生成方式");
        ds.fieldByName("AMOUNT")->setDisplayLabel("金额");
        ds.fieldByName("SECRET")->setVisible(false);
    }
    FormattedExportSettings settings() const
    {
        FormattedExportSettings s;
        // The workbook goes to clientPath + "c_data/" + userId, as expectedFile spells out.
        s.clientPath = dir.path() + "/";
        s.userId = "ADMIN";
        s.programCode = "KPVI42";
        s.moment = kMoment;
        s.font = TExcelFont{"Noto Sans", 10};
        // Only MB048 is mapped, from its stored code to the shown text; every other field's text
        // passes through unchanged.
        s.displayText = [](const Field& field, const QString& text) {
            if (field.fieldName() != "MB048") return text;
            return text == "1" ? QStringLiteral("1:逐张") : QStringLiteral("2:汇总");
        };
        // AMOUNT gets two decimals, read back as "#,##0.00_ "; every other field gets -1.
        s.groupDecimals = [](const Field& field) { return field.fieldName() == "AMOUNT" ? 2 : -1; };
        return s;
    }
    QString expectedFile() const { return dir.path() + "/c_data/ADMIN/KPVI42_20240102030405.xlsx"; }
    QStringList userFolder() const
    {
        // Lists folders as well as files, so both a leftover temporary file and a blocking folder
        // show up.
        return QDir(dir.path() + "/c_data/ADMIN").entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
};

}  // namespace

TEST(OleExcelNumberFormat, EveryTypeWithAndWithoutThousands)
{
    struct Case {
        TOLEExcel::TNumberType type;
        int decimals;
        const char* sign;
        const char* expected;
    };
    // Each case gives the decimal count as zeros after the point and a "," sign as the "#,##"
    // group prefix; the type picks the suffix and the negative section.
    const Case cases[] = {
        {TOLEExcel::tp_Number4, 2, ",", "#,##0.00_ "},
        {TOLEExcel::tp_Number4, 0, "", "0_ "},
        {TOLEExcel::tp_Number1, 1, ",", "#,##0.0_);(#,##0.0)"},
        {TOLEExcel::tp_Number2, 0, "", "0_);(0)"},
        {TOLEExcel::tp_Number3, 3, ",", "#,##0.000;#,##0.000"},
        {TOLEExcel::tp_Number5, 0, "", "0_ ;-0 "},
        {TOLEExcel::tp_Number5, 2, ",", "#,##0.00_ ;-#,##0.00 "},
    };
    for (const Case& c : cases) {
        // A fresh object per case, so no setting from an earlier case carries over.
        TOLEExcel excel;
        excel.NumberType = c.type;
        excel.SetDecimals(c.decimals);
        excel.ThousandSign = c.sign;
        EXPECT_EQ(excel.NumberFormat(), QString(c.expected)) << c.expected;
    }
    // A difference of 1e-9 counts as equal, but 1e-3 does not; the result is -1, 0 or 1 like a
    // comparator.
    EXPECT_EQ(TOLEExcel::CompareFloat(-0.000000001, 0), 0);
    EXPECT_EQ(TOLEExcel::CompareFloat(-0.001, 0), -1);
    EXPECT_EQ(TOLEExcel::CompareFloat(0.001, 0), 1);
}

TEST_F(FormattedExportTest, ValuesFormatsAndFontsReadBack)
{
    open(4);
    presenter->answer(mrNo);  // do not open the workbook
    QString written;
    // On failure the messages shown are printed, since they name what went wrong.
    ASSERT_TRUE(ExportFormatted(ds, settings(), &written)) << presenter->messageTexts().join('\n').toStdString();
    EXPECT_EQ(written, expectedFile());
    EXPECT_EQ(userFolder(), QStringList{"KPVI42_20240102030405.xlsx"}) << "no temporary file stays beside it";

    const auto book = readWorkbook(written);
    ASSERT_TRUE(book.ok) << book.error.toStdString();
    ASSERT_EQ(book.sheets.size(), 1);
    const auto& sheet = book.sheets[0];
    EXPECT_EQ(sheet.name, "KPVI42");
    // Five rows: the label row and four records.
    EXPECT_EQ(sheet.rows, 5);
    EXPECT_EQ(sheet.columns, 6) << "the hidden field is left out";
    const QStringList labels = {"单别", "凭证生成方式", "CNT", "金额", "ACTIVE", "MADE"};
    for (int column = 0; column < labels.size(); ++column) {
        EXPECT_EQ(sheet.text(0, column), labels[column]);
        EXPECT_TRUE(sheet.at(0, column).style.bold) << column;
    }
    // Codes stay texts ("0001", not 1) under the text format.
    EXPECT_EQ(sheet.at(1, 0).kind, "s");
    EXPECT_EQ(sheet.text(1, 0), "0001");
    EXPECT_EQ(sheet.at(1, 0).style.numberFormat, "@");
    EXPECT_EQ(sheet.text(1, 1), "1:逐张");
    EXPECT_EQ(sheet.text(2, 1), "2:汇总");
    // Row 2 is record 1, whose count is 1*10; a plain count has no decimals and no group sign.
    EXPECT_EQ(sheet.at(2, 2).kind, "n");
    EXPECT_EQ(sheet.at(2, 2).value.toDouble(), 10.0);
    EXPECT_EQ(sheet.at(2, 2).style.numberFormat, "0_ ");
    // Amounts: numbers with their group's two decimals; a negative in red.
    EXPECT_DOUBLE_EQ(sheet.at(1, 3).value.toDouble(), 1234567.891);
    EXPECT_EQ(sheet.at(1, 3).style.numberFormat, "#,##0.00_ ");
    // Record 0's amount is positive, so it is not red.
    EXPECT_NE(sheet.at(1, 3).style.color, "FFFF0000");
    EXPECT_DOUBLE_EQ(sheet.at(2, 3).value.toDouble(), -1235.5);
    EXPECT_EQ(sheet.at(2, 3).style.color, "FFFF0000");
    EXPECT_EQ(sheet.at(2, 3).style.font, "Noto Sans");
    EXPECT_EQ(sheet.at(2, 3).style.size, 10.0);
    // Booleans are written as the texts Y and N.
    EXPECT_EQ(sheet.text(1, 4), "Y");
    EXPECT_EQ(sheet.text(2, 4), "N");
    EXPECT_EQ(sheet.at(1, 5).kind, "d");
    // A date cell (kind "d") holding record 0's date, 2024-03-01.
    EXPECT_EQ(sheet.text(1, 5), "2024-03-01");
    EXPECT_TRUE(presenter->executed().isEmpty()) << "answered no: nothing opened";
}

TEST_F(FormattedExportTest, AnsweringYesOpensTheSavedWorkbook)
{
    open(1);
    presenter->answer(mrYes);
    ASSERT_TRUE(ExportFormatted(ds, settings()));
    // Yes opens the saved file exactly once; the pair's second part is the path opened.
    ASSERT_EQ(presenter->executed().size(), 1);
    EXPECT_EQ(presenter->executed()[0].second, expectedFile());
}

// Past a sheet's rows the records go on on further sheets, each with the
// labels first; none is lost.
TEST_F(FormattedExportTest, RecordsPastASheetsLimitContinueOnFurtherSheets)
{
    open(7);
    FormattedExportSettings s = settings();
    // Seven records at two per sheet take four sheets: 2, 2, 2 and 1.
    s.rowsPerSheet = 3;  // the labels and two records
    presenter->answer(mrNo);
    QString written;
    ASSERT_TRUE(ExportFormatted(ds, s, &written));
    const auto book = readWorkbook(written);
    ASSERT_TRUE(book.ok) << book.error.toStdString();
    ASSERT_EQ(book.sheets.size(), 4);
    EXPECT_EQ(book.sheets[0].name, "KPVI42");
    // Further sheets get the program code followed by their number in parentheses.
    EXPECT_EQ(book.sheets[1].name, "KPVI42 (2)");
    QStringList codes;
    for (const auto& sheet : book.sheets) {
        EXPECT_EQ(sheet.text(0, 0), "单别") << sheet.name.toStdString();
        // Row 0 of every sheet is skipped, so only the codes are gathered, in sheet order; an
        // exact list shows no record was lost or repeated.
        for (int row = 1; row < sheet.rows; ++row) codes << sheet.text(row, 0);
    }
    EXPECT_EQ(codes, (QStringList{"0001", "0002", "0003", "0004", "0005", "0006", "0007"}));
}

// The workbook cannot be put under its name: the person is told which file,
// the export fails and nothing is left beside what stood there.
TEST_F(FormattedExportTest, AFailedWriteIsToldWithTheFileAndLeavesNothing)
{
    open(3);
    ASSERT_TRUE(QDir().mkpath(expectedFile()));  // a folder stands where the file goes
    EXPECT_FALSE(ExportFormatted(ds, settings()));
    const QString told = presenter->messageTexts().join('\n');
    // The message names the file with the platform's native separators.
    EXPECT_TRUE(told.contains("保存为---->")) << told.toStdString();
    EXPECT_TRUE(told.contains(QDir::toNativeSeparators(expectedFile()))) << told.toStdString();
    // Only the blocking folder itself is listed, so no temporary or partial file was left.
    EXPECT_EQ(userFolder(), QStringList{"KPVI42_20240102030405.xlsx"});
    EXPECT_TRUE(QFileInfo(expectedFile()).isDir());
}

TEST_F(FormattedExportTest, WithoutTheApplicationThePersonIsToldAndNothingIsWritten)
{
    ClassRegistry::unregisterClass(QString::fromLatin1(suite::kExcelProgId));
    open(2);
    // A missing application does not count as a failed export: it returns true after the single
    // message.
    EXPECT_TRUE(ExportFormatted(ds, settings()));
    EXPECT_EQ(presenter->messageTexts(), QStringList{"创建新的 EXCEL 文件"});
    EXPECT_FALSE(QDir(dir.path() + "/c_data").exists());
}

TEST_F(FormattedExportTest, AnEmptyBrowseSetWritesNothing)
{
    open(0);
    // No records: nothing is shown and not even the c_data folder is made.
    EXPECT_TRUE(ExportFormatted(ds, settings()));
    EXPECT_TRUE(presenter->messageTexts().isEmpty());
    EXPECT_FALSE(QDir(dir.path() + "/c_data").exists());
}

// The spreadsheet application hands out one range and one font object again
// for the next cell when nobody holds them; one that is held stays on its
// own cell. Member names are matched in any letter case.
TEST_F(FormattedExportTest, HeldRangesAndFontsStayOnTheirCells)
{
    const Variant application(DispatchPtr(std::make_shared<suite::ExcelApplication>()));
    const Variant book = oleInvoke(oleGet(application, "Workbooks"), "Add");
    const Variant sheet = oleGet(book, "ActiveSheet");
    // Cells takes one-based row and column numbers, while the read-back below counts from zero.
    const auto cell = [&](int row, int column) { return sheet.toObject()->getProperty("Cells", {row, column}); };

    const Variant held = cell(1, 1);
    const Variant heldFont = oleGet(held, "Font");
    // B1 is fetched while A1's range is still held, so it must get an object of its own.
    olePut(cell(1, 2), "Value", "b");  // made while A1 is held
    olePut(oleGet(cell(1, 3), "Font"), "Bold", true);
    // C1 is fetched again after its font was set bold through an unheld object; the bold must stay
    // on C1.
    olePut(cell(1, 3), "VALUE", "c");  // the range of C1 again, unheld
    // D1 may get the same unheld objects again, but must not come out bold from C1.
    olePut(cell(1, 4), "value", "d");
    // Writing through the held objects last proves they stayed on A1 while other cells were
    // fetched.
    olePut(held, "Value", "a");
    olePut(heldFont, "bold", true);
    olePut(cell(1, 5), "nUmBeRfOrMaTlOcAl", "@");
    // A prefix and a longer name both fail; only the full member name, in any case, is accepted.
    EXPECT_THROW(olePut(cell(1, 5), "Valu", "e"), DispatchError);
    EXPECT_THROW(olePut(cell(1, 5), "ValueX", "e"), DispatchError);
    olePut(cell(1, 5), "Value", "e");

    const QString file = dir.path() + "/held.xlsx";
    // Saved to disk so an independent reader checks what was really written.
    oleInvoke(book, "SaveAs", {file});
    const auto read = readWorkbook(file);
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    const auto& cells = read.sheets.at(0);
    const struct {
        int column;
        const char* text;
        bool bold;
    } expected[] = {{0, "a", true}, {1, "b", false}, {2, "c", true}, {3, "d", false}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.text);
        EXPECT_EQ(cells.text(0, e.column), e.text);
        EXPECT_EQ(cells.at(0, e.column).style.bold, e.bold);
    }
    EXPECT_EQ(cells.text(0, 4), "e");
    EXPECT_EQ(cells.at(0, 4).style.numberFormat, "@");
}
