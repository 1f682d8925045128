// The .xlsx reader of the import on workbooks written part by part: shared
// strings plain and rich, inline strings, numbers, booleans, rows and cells
// left out, a sheet found through the workbook's relationships, and the
// bounds on what a workbook may unpack to.

#include "admin/AdminCommands.h"
#include "admin/XlsxSheetReader.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

using namespace qx::server::admin;

namespace {

using Parts = QList<std::pair<QString, QByteArray>>;

// Writes the parts, in the order given, as deflated entries of a new zip named book.xlsx in dir
// and returns its path. Each failure is a non-fatal expectation, so the calling test carries on
// past a broken archive.
QString writeWorkbook(const QTemporaryDir& dir, const Parts& parts)
{
    const QString path = dir.filePath("book.xlsx");
    // APPEND_STATUS_CREATE starts a new archive. That is why the refusal test removes the file
    // after each case before the next case writes to the same path.
    zipFile zip = zipOpen64(path.toUtf8().constData(), APPEND_STATUS_CREATE);
    EXPECT_NE(zip, nullptr);
    for (const auto& [name, bytes] : parts) {
        EXPECT_EQ(zipOpenNewFileInZip64(zip, name.toUtf8().constData(), nullptr, nullptr, 0, nullptr, 0, nullptr,
                                        Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0),
                  ZIP_OK);
        EXPECT_EQ(zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size())), ZIP_OK);
        EXPECT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    EXPECT_EQ(zipClose(zip, nullptr), ZIP_OK);
    return path;
}

// The first sheet listed points to rId7, which the relationships list second. The reader therefore
// has to follow the id, not the order of the relationships.
const QByteArray kWorkbook =
    "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
    "<sheet name=\"Types\" sheetId=\"1\" r:id=\"rId7\"/><sheet name=\"Other\" sheetId=\"2\" r:id=\"rId8\"/>"
    "</sheets></workbook>";
// The rId8 target is relative to xl/, while the rId7 target is absolute from the archive root. The
// first sheet thus resolves to xl/worksheets/data.xml.
const QByteArray kRelationships =
    "<Relationships><Relationship Id=\"rId8\" Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId7\" Target=\"/xl/worksheets/data.xml\"/></Relationships>";
// Index 0 is plain text with non-ASCII characters. Index 1 is rich text whose runs join to "rich
// text", and its rPh phonetic part is left out of the result.
const QByteArray kStrings =
    "<sst><si><t>plain 文字</t></si><si><r><t>rich </t></r><r><rPr/><t>text</t></r><rPh><t>guide</t></rPh></si></sst>";

QByteArray sheet(const QByteArray& rows)
{
    return "<worksheet><sheetData>" + rows + "</sheetData></worksheet>";
}

// sheet1.xml holds "wrong sheet" as a decoy, so reading it instead of data.xml shows up in the
// result.
Parts workbookWith(const QByteArray& rows)
{
    return {{"xl/workbook.xml", kWorkbook},
            {"xl/_rels/workbook.xml.rels", kRelationships},
            {"xl/sharedStrings.xml", kStrings},
            {"xl/worksheets/sheet1.xml",
             sheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>wrong sheet</t></is></c></row>")},
            {"xl/worksheets/data.xml", sheet(rows)}};
}

TEST(XlsxSheetReader, ReadsTheFirstSheetsCellsAsTexts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = writeWorkbook(
        dir, workbookWith("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
                          "<c r=\"D1\" t=\"inlineStr\"><is><t>inline</t></is></c></row>"
                          "<row r=\"3\"><c r=\"A3\"><v>500101</v></c><c r=\"B3\" t=\"n\"><v>1.5</v></c>"
                          "<c r=\"C3\" t=\"b\"><v>1</v></c><c r=\"D3\" t=\"str\"><f>A3</f><v>500101</v></c>"
                          "<c r=\"E3\"><v>1.0000000000000002</v></c><c r=\"F3\"/></row>"));
    const QList<QStringList> rows = readXlsxSheet(file, {});
    // The absent row 2 reads as an empty list, and the missing cell C1 as "". A number reads as
    // its text, with E3's 1.0000000000000002 read as "1". A boolean reads as "1", a formula cell
    // as its cached value and an empty F3 as "". Rows are not padded to one width: row 1 has four
    // texts, row 3 has six.
    EXPECT_EQ(rows, (QList<QStringList>{
                        {"plain 文字", "rich text", "", "inline"}, {}, {"500101", "1.5", "1", "500101", "1", ""}}));
}

TEST(XlsxSheetReader, RefusesWhatIsNoWorkbookOrPastABound)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray manyRows;
    for (int r = 1; r <= 4; ++r)
        manyRows += QStringLiteral("<row r=\"%1\"><c r=\"A%1\" t=\"inlineStr\"><is><t>row %1</t></is></c></row>")
                        .arg(r)
                        .toUtf8();
    struct Case {
        const char* name;
        Parts parts;
        // Judging by the expected messages, the second value bounds what one part unpacks to, the
        // third the number of rows and the fourth the number of columns.
        TransferLimits limits;
        QString says;
    };
    const Case cases[] = {
        {"no workbook part", {{"xl/worksheets/sheet1.xml", sheet("")}}, {}, "it has no xl/workbook.xml"},
        {"sheet not named",
         {{"xl/workbook.xml", kWorkbook}, {"xl/_rels/workbook.xml.rels", "<Relationships/>"}},
         {},
         "the first worksheet's part is not named"},
        {"broken xml", workbookWith("<row r=\"1\"><c r=\"A1\">"), {}, "is not well-formed XML"},
        {"a part unpacking past the bound",
         workbookWith(manyRows),
         {64 * 1024 * 1024, 200, 100000},
         "unpacks to more than 200 bytes"},
        {"more rows than an import takes",
         workbookWith(manyRows),
         {64 * 1024 * 1024, 1024 * 1024, 2},
         "row 4 is out of order or past the 2 rows an import takes"},
        {"a cell past the columns",
         workbookWith("<row r=\"1\"><c r=\"C1\"><v>1</v></c></row>"),
         {64 * 1024 * 1024, 1024 * 1024, 100000, 2},
         "the cell C1 of row 1 is past the 2 columns"},
        {"rows out of order", workbookWith("<row r=\"2\"/><row r=\"1\"/>"), {}, "row 1 is out of order"},
        {"cells out of order",
         workbookWith("<row r=\"1\"><c r=\"B1\"><v>1</v></c><c r=\"A1\"><v>2</v></c></row>"),
         {},
         "the cell A1 of row 1 is out of order"},
    };
    // Every case writes the same book.xlsx in the same folder, so the file is removed at the end
    // of each pass.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = writeWorkbook(dir, c.parts);
        try {
            readXlsxSheet(file, c.limits);
            ADD_FAILURE() << "read";
        } catch (const AdminRefusal& e) {
            // The message is matched as a substring, so it may carry more text around the quoted
            // part.
            EXPECT_TRUE(e.message().contains(c.says)) << e.message().toStdString();
        }
        QFile::remove(file);
    }
}

}  // namespace
