// The CSV reader and writer of the import and export: what spreadsheets
// write is read back field for field, and a file past the bounds is refused.

#include "admin/AdminCommands.h"
#include "admin/CsvText.h"

#include <gtest/gtest.h>

using namespace qx::server::admin;

namespace {

// Traces one line per case: the leading byte order mark is dropped, so the first field is "code";
// rows end at CRLF or at a bare LF; a quoted comma stays in its field; a doubled quote reads as
// one quote; a line break inside quotes is kept as CRLF; "4," gives an empty second field; and the
// last line, which has no line ending, still yields two empty fields.
TEST(CsvText, ReadsQuotedFieldsLineBreaksAndAByteOrderMark)
{
    const QString text = QString(QChar(0xFEFF)) +
                         "code,name\r\n"
                         "1,\"a, b\"\r\n"
                         "2,\"say \"\"hi\"\"\"\n"
                         "3,\"two\r\nlines\"\n"
                         "4,\n"
                         ",\"\"";
    EXPECT_EQ(parseCsv(text),
              (QList<QStringList>{
                  {"code", "name"}, {"1", "a, b"}, {"2", "say \"hi\""}, {"3", "two\r\nlines"}, {"4", ""}, {"", ""}}));
}

TEST(CsvText, WritesWhatItReadsBack)
{
    // Each value after the header needs care when written: a comma, quotes, leading and trailing
    // spaces, and a line break.
    const QList<QStringList> rows = {
        {"MA001", "MA002"}, {"1403", "原材料, raw"}, {"1405", "\"quoted\""}, {"1411", " padded "}, {"2202", "a\nb"}};
    const QString text = csvText(rows);
    // Plain fields are written bare, a field with a comma is quoted, and each row ends with CRLF.
    EXPECT_TRUE(text.startsWith("MA001,MA002\r\n1403,\"原材料, raw\"\r\n")) << text.toStdString();
    EXPECT_EQ(parseCsv(text), rows);
}

TEST(CsvText, RefusesAnOpenQuoteAndWhatIsPastTheBounds)
{
    struct Case {
        const char* name;
        QString text;
        TransferLimits limits;
        QString says;
    };
    // Only the one bound is set on each; the other members keep their default values.
    TransferLimits twoRows;
    twoRows.rows = 2;
    TransferLimits threeColumns;
    threeColumns.columns = 3;
    const Case cases[] = {
        {"open quote", "a,b\n1,\"open\n2,x\n", {}, "row 2: a quoted field is not closed"},
        {"rows", "h\n1\n2\n3\n", twoRows, "more than 2 rows besides the header"},
        {"fields", "a,b,c\n1,2,3,4\n", threeColumns, "row 2: more than 3 fields"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            parseCsv(c.text, c.limits);
            ADD_FAILURE() << "parsed";
        } catch (const AdminRefusal& e) {
            EXPECT_TRUE(e.message().contains(c.says)) << e.message().toStdString();
        }
    }
    // The row bound counts rows besides the header: two data rows pass a bound of 2, and the
    // result's size of 3 includes the header.
    EXPECT_EQ(parseCsv("h\n1\n2\n", twoRows).size(), 3);
}

}  // namespace
