// The worksheet writer's files as another reader sees them: cell kinds and
// values, texts in one-byte and wide form, sheets, the compound document's
// layout for large workbooks, and the refusals.

#include "XlsReadBack.h"

#include "platform/worksheet/XlsWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using qx::XlsError;
using qx::XlsWriter;
using qxtest::readWorkbook;

namespace {

// Each test gets its own temporary folder, which is deleted with its files when the fixture is
// destroyed; path() names a file inside it.
class XlsWriterTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
};

// The name only labels failures through SCOPED_TRACE, so a failing text can be told apart from the
// others.
struct TextCase {
    const char* name;
    QString text;
};

TEST_F(XlsWriterTest, TextsAndNumbersReadBackAsWritten)
{
    // The cases cover the one-byte form (ASCII and Latin-1) and the wide form (Chinese). They also
    // include U+1F600, which takes two UTF-16 units, and blanks at both ends that must not be
    // trimmed.
    const QList<TextCase> texts = {
        {"ascii", QStringLiteral("MB002 account")},
        {"latin1 one-byte form", QStringLiteral("Caf\u00e9 \u00fcber \u00a7")},
        {"simplified chinese", QStringLiteral("查询结果转 Excel 文件进度")},
        {"traditional chinese", QStringLiteral("會計科目")},
        {"mixed with symbol outside the basic plane", QStringLiteral("A\u4e2d\U0001F600z")},
        {"leading and trailing blanks kept", QStringLiteral("  5A  ")},
    };
    // 2147483648.0 is one past the largest 32-bit signed integer and 1e300 lies far outside any
    // integer range; the exact comparison below means each value must come back bit for bit.
    const QList<double> numbers = {0.0, -1.0, 42.0, 3.14159265358979, -1234567.125, 1e300, 2147483648.0};

    XlsWriter writer;
    writer.open(path("cells.xls"));
    // Texts go down column 0 and numbers down column 1, row by index, so row i of each column is
    // checked against entry i.
    for (int i = 0; i < texts.size(); ++i) writer.writeLabel(i, 0, texts[i].text);
    for (int i = 0; i < numbers.size(); ++i) writer.writeNumber(i, 1, numbers[i]);
    writer.close();

    const auto book = readWorkbook(path("cells.xls"));
    ASSERT_TRUE(book.ok) << book.error.toStdString();
    EXPECT_TRUE(book.warnings.isEmpty()) << book.warnings.toStdString();
    ASSERT_EQ(book.sheets.size(), 1);
    const auto& sheet = book.sheets[0];
    // No addSheet call was made, so the single sheet carries the writer's default name.
    EXPECT_EQ(sheet.name, "Sheet1");
    for (int i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i].name);
        EXPECT_FALSE(sheet.at(i, 0).number);
        EXPECT_EQ(sheet.text(i, 0), texts[i].text);
    }
    for (int i = 0; i < numbers.size(); ++i) {
        SCOPED_TRACE(numbers[i]);
        EXPECT_TRUE(sheet.at(i, 1).number);
        // The comparison is exact, not approximate: any rounding in the written number fails it.
        EXPECT_EQ(sheet.at(i, 1).value.toDouble(), numbers[i]);
    }
}

TEST_F(XlsWriterTest, SheetsKeepTheirCellsAndNames)
{
    XlsWriter writer;
    writer.open(path("sheets.xls"));
    // Cells written after an addSheet land in that sheet; three calls give exactly three sheets,
    // with no extra default sheet in front.
    writer.addSheet(QStringLiteral("凭证设置"));
    writer.writeLabel(0, 0, QStringLiteral("first"));
    writer.addSheet(QStringLiteral("a/b:c*d?[e]"));
    writer.writeNumber(3, 2, 7);
    writer.addSheet(QStringLiteral("an overly long sheet name that must be cut"));
    writer.close();

    const auto book = readWorkbook(path("sheets.xls"));
    ASSERT_TRUE(book.ok) << book.error.toStdString();
    ASSERT_EQ(book.sheets.size(), 3);
    EXPECT_EQ(book.sheets[0].name, QStringLiteral("凭证设置"));
    EXPECT_EQ(book.sheets[0].text(0, 0), "first");
    // Each of / : * ? [ ] becomes an underscore: "a/b:c*d?[e]" gives a_b_c_d__e_.
    EXPECT_EQ(book.sheets[1].name, "a_b_c_d__e_");
    EXPECT_FALSE(book.sheets[1].has(0, 0));
    EXPECT_EQ(book.sheets[1].at(3, 2).value.toDouble(), 7.0);
    // Row and column counts are one past the highest index used: a single cell at (3, 2) gives 4
    // rows and 3 columns.
    EXPECT_EQ(book.sheets[1].rows, 4);
    EXPECT_EQ(book.sheets[1].columns, 3);
    EXPECT_EQ(book.sheets[2].name.size(), XlsWriter::kMaxSheetNameLength);
    // A sheet that was added but never written to is still present, just without cells.
    EXPECT_EQ(book.sheets[2].cells.size(), 0);
}

TEST_F(XlsWriterTest, WorkbookWithoutCellsHasOneEmptySheet)
{
    XlsWriter writer;
    writer.open(path("empty.xls"));
    writer.close();
    const auto book = readWorkbook(path("empty.xls"));
    ASSERT_TRUE(book.ok) << book.error.toStdString();
    ASSERT_EQ(book.sheets.size(), 1);
    EXPECT_EQ(book.sheets[0].rows, 0);
}

// Past about 7 MB the allocation table needs more sectors than the header can
// list, and the file carries the extension of the table's index.
TEST_F(XlsWriterTest, LargeWorkbookReadsBackWhole)
{
    constexpr int kRows = XlsWriter::kMaxRows;
    const QString text = QStringLiteral("会计科目设置").repeated(8);  // 48 wide characters
    XlsWriter writer;
    writer.open(path("large.xls"));
    for (int row = 0; row < kRows; ++row) {
        writer.writeNumber(row, 0, row);
        writer.writeLabel(row, 1, text);
    }
    writer.close();
    // 109 × 128 × 512 = 7,143,424 bytes: 109 allocation sectors listed in the compound file
    // header, 128 entries per 512-byte sector, each entry covering one 512-byte sector. A larger
    // file needs the extension the comment above names.
    EXPECT_GT(QFile(path("large.xls")).size(), 109LL * 128 * 512);

    const auto book = readWorkbook(path("large.xls"));
    ASSERT_TRUE(book.ok) << book.error.toStdString();
    EXPECT_TRUE(book.warnings.isEmpty()) << book.warnings.toStdString();
    ASSERT_EQ(book.sheets.size(), 1);
    const auto& sheet = book.sheets[0];
    ASSERT_EQ(sheet.rows, kRows);
    // The check samples the first rows, one in the middle range and the last row instead of
    // reading all kRows back.
    for (int row : {0, 1, 4095, 32768, kRows - 1}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(sheet.at(row, 0).value.toDouble(), row);
        EXPECT_EQ(sheet.text(row, 1), text);
    }
}

TEST_F(XlsWriterTest, TextLongerThanOneRecordIsCutAtTheRecordLimit)
{
    const QString wide = QStringLiteral("字").repeated(5000);
    const QString narrow = QStringLiteral("x").repeated(9000);
    XlsWriter writer;
    writer.open(path("long.xls"));
    writer.writeLabel(0, 0, wide);
    writer.writeLabel(1, 0, narrow);
    writer.close();
    const auto book = readWorkbook(path("long.xls"));
    ASSERT_TRUE(book.ok) << book.error.toStdString();
    // The record limit is counted in bytes: 8215 narrow characters fit, and 8215 halved and
    // rounded down gives 4107 wide characters at two bytes each.
    EXPECT_EQ(book.sheets[0].text(0, 0), wide.left(4107));
    EXPECT_EQ(book.sheets[0].text(1, 0), narrow.left(8215));
}

TEST_F(XlsWriterTest, CellsOutsideTheSheetAreRefused)
{
    struct Case {
        int row, column;
    };
    XlsWriter writer;
    writer.open(path("range.xls"));
    // Each case lies one step outside the valid range (rows 0 to kMaxRows - 1, columns 0 to
    // kMaxColumns - 1), and both write calls must refuse it.
    for (Case c : {Case{-1, 0}, Case{0, -1}, Case{XlsWriter::kMaxRows, 0}, Case{0, XlsWriter::kMaxColumns}}) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
        EXPECT_THROW(writer.writeNumber(c.row, c.column, 1), XlsError);
        EXPECT_THROW(writer.writeLabel(c.row, c.column, "x"), XlsError);
    }
    // The last valid cell must still be accepted, and the file must hold only that cell, none of
    // the refused ones.
    writer.writeNumber(XlsWriter::kMaxRows - 1, XlsWriter::kMaxColumns - 1, 1);
    writer.close();
    const auto book = readWorkbook(path("range.xls"));
    ASSERT_TRUE(book.ok) << book.error.toStdString();
    EXPECT_EQ(book.sheets[0].cells.size(), 1);
}

TEST_F(XlsWriterTest, FileThatCannotBeCreatedGivesTheReason)
{
    // A folder now occupies taken.xls, so creating the file there fails; the second target fails
    // because its parent folders do not exist.
    QDir(dir.path()).mkdir("taken.xls");
    for (const QString& target : {path("taken.xls"), path("missing/folder/out.xls")}) {
        XlsWriter writer;
        try {
            writer.open(target);
            ADD_FAILURE() << "opened " << target.toStdString();
        } catch (const XlsError& e) {
            // The message must name the path that failed.
            EXPECT_TRUE(e.message().contains(target)) << e.message().toStdString();
        }
        // A failed open leaves the writer closed, and any later write throws instead of writing
        // nowhere.
        EXPECT_FALSE(writer.isOpen());
        EXPECT_THROW(writer.writeNumber(0, 0, 1), XlsError);
    }
}

TEST_F(XlsWriterTest, UnfinishedFileIsRemoved)
{
    {
        // The writer goes out of scope without close(), and its destructor must remove the partial
        // file.
        XlsWriter writer;
        writer.open(path("dropped.xls"));
        writer.writeNumber(0, 0, 1);
    }
    EXPECT_FALSE(QFile::exists(path("dropped.xls")));

    XlsWriter writer;
    writer.open(path("discarded.xls"));
    writer.writeNumber(0, 0, 1);
    // discard() removes the file of an open writer in the same way.
    writer.discard();
    EXPECT_FALSE(QFile::exists(path("discarded.xls")));
}

}  // namespace
