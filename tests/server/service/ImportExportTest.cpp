// srvis01s-admin import and export of master data, on SQLite and on
// PostgreSQL: CSV and .xlsx files in, every row checked before any is
// written, and the same formats out.

#include "ServiceTestSupport.h"
#include "server/ServerTestSupport.h"

#include "platform/worksheet/XlsxWorkbook.h"

#include <QFile>

using namespace qx;
using namespace qx::server;
using namespace qx::server::test;

namespace {

// Fixture for the import and export tests, run once per backend. Each test starts with the DEMO
// company's existing master data, which the tests compare and export. It also has an empty company
// ACME, added in SetUp.
class ImportExport : public ConfiguredServerTest {
protected:
    void SetUp() override
    {
        // When the base SetUp skipped or failed fatally there is no usable configuration or
        // database, so ACME is not added.
        ConfiguredServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // ACME starts empty, so every row it holds after an import came from the file under test.
        ASSERT_EQ(admin({"company", "add", "ACME", "Acme"}).exitCode, 0);
    }

    // Runs srvis01s-admin with this test's configuration file; the given arguments follow
    // --config.
    ProgramRun admin(const QStringList& arguments) { return runAdmin(m_config, arguments); }

    // Writes the bytes unchanged, so a CSV case can carry a byte-order mark, CRLF lines or bytes
    // that are not UTF-8. An existing file of the same name is replaced, which the refusal loop
    // relies on when it reuses bad.csv.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Fills the first sheet with one-based row and column numbers, so rows[0] becomes the header
    // row and rows[0][0] lands in A1. Every cell is stored as text, numbers such as "0" included,
    // and an empty inner list leaves a blank row in the sheet.
    QString writeXlsx(const QString& name, const QList<QStringList>& rows)
    {
        const QString path = m_dir.filePath(name);
        XlsxWorkbook book;
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c) {
                XlsxCell& cell = book.cell(0, r + 1, c + 1);
                cell.kind = XlsxCell::Kind::Text;
                cell.text = rows[r][c];
            }
        book.saveAs(path);
        return path;
    }

    // The company's rows of a table, the given columns joined by "|", in key order.
    QStringList rowsOf(const QString& table, const QString& company, const QString& columns)
    {
        QStringList rows;
        // The columns arrive as one SQL list whose names are already quoted, while the table name
        // is quoted here. ORDER BY 1, 2 sorts on the first two listed columns, so results compare
        // with fixed lists whatever the insert order.
        for (const QVariantList& row : direct().selectRows(
                 QStringLiteral("SELECT %1 FROM \"%2\" WHERE \"COMPANY\" = ? ORDER BY 1, 2").arg(columns, table),
                 {company})) {
            QStringList values;
            // A NULL value turns into an empty string, which is why a column the file left out
            // shows up as nothing between two bars.
            for (const QVariant& v : row) values << v.toString();
            rows << values.join('|');
        }
        return rows;
    }
};

// Quoted column lists for rowsOf; the first two of each set the sort order.
const char* const kTypeColumns = "\"MQ001\", \"MQ002\", \"MQ003\", \"MQ004\", \"MQ005\", \"MQ006\"";
const char* const kAccountColumns = "\"MA001\", \"MA002\", \"MA003\", \"MA006\", \"MA007\", \"MA008\", \"MA009\"";

TEST_P(ImportExport, ImportsDocumentTypesFromXlsxAndAccountsFromCsv)
{
    // The header names MQ005 not at all and mq006 in lower case, and the fourth row is blank. The
    // blank row is skipped, so three rows count.
    const QString types = writeXlsx("types.xlsx", {{"MQ001", "MQ002", "MQ003", "MQ004", "mq006"},
                                                   {"5101", "生产入库单", "5A", "0", "Y"},
                                                   {"9101", "记账凭证", "91", "1", "Y"},
                                                   {},
                                                   {"5201", "领料单", "D2", "0", "Y"}});
    // --dry-run checks every row and reports the count but writes nothing, as the empty result
    // that follows shows.
    const ProgramRun dry = admin({"import", "ACME", "CMSMQ", types, "--dry-run"});
    ASSERT_EQ(dry.exitCode, 0) << dry.err.toStdString();
    EXPECT_TRUE(dry.out.contains("3 row(s) would be imported into CMSMQ of ACME (dry run")) << dry.out.toStdString();
    EXPECT_EQ(rowsOf("CMSMQ", "ACME", kTypeColumns), QStringList());

    // The table name is accepted in lower case and reported as CMSMQ.
    const ProgramRun imported = admin({"import", "ACME", "cmsmq", types});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    EXPECT_TRUE(imported.out.contains("3 row(s) imported into CMSMQ of ACME.")) << imported.out.toStdString();
    // Sorted by MQ001, 9101 comes after 5201; the empty fifth field is MQ005, which the file did
    // not name.
    EXPECT_EQ(rowsOf("CMSMQ", "ACME", kTypeColumns),
              QStringList({"5101|生产入库单|5A|0||Y", "5201|领料单|D2|0||Y", "9101|记账凭证|91|1||Y"}));

    // A byte-order mark, CRLF lines, a quoted comma and quote, a parent
    // account that comes later in the file.
    const QString accounts = writeFile("accounts.csv",
                                       "\xEF\xBB\xBFMA001,MA002,MA003,MA006,MA007,MA008,MA009\r\n"
                                       "500101,直接材料,\"Direct materials, \"\"raw\"\"\",5001,2,Y,ZJCL\r\n"
                                       "5001,生产成本,Production cost,,1,N,SCCB\r\n");
    // Row 500101 names 5001 as its parent in MA006 before 5001 appears in the file. The import
    // still succeeds, so a parent may come from the same file as well as from stored rows.
    const ProgramRun loaded = admin({"import", "ACME", "ACTMA", accounts});
    ASSERT_EQ(loaded.exitCode, 0) << loaded.err.toStdString();
    EXPECT_EQ(rowsOf("ACTMA", "ACME", kAccountColumns),
              QStringList({"5001|生产成本|Production cost||1|N|SCCB",
                           "500101|直接材料|Direct materials, \"raw\"|5001|2|Y|ZJCL"}));
    // Imported rows are stamped with the user running the program, taken from USER or "admin" when
    // it is unset, and cut to 10 characters.
    EXPECT_EQ(direct()
                  .selectValue("SELECT \"CREATOR\" FROM \"ACTMA\" WHERE \"COMPANY\" = 'ACME' AND \"MA001\" = "
                               "'5001'")
                  .toString(),
              qEnvironmentVariable("USER", "admin").left(10));
    // The database check still passes after both imports.
    EXPECT_EQ(admin({"check"}).exitCode, 0);
}

TEST_P(ImportExport, RefusesBadRowsWithTheirNumberAndReasonAndImportsNothing)
{
    // Each case holds a trace name, the target table, the file's exact bytes, and a fragment the
    // error output must contain.
    struct Refusal {
        const char* name;
        QString table;
        QByteArray csv;
        QString says;
    };
    // Most ACTMA cases put the header and one valid row before the bad line. That makes the bad
    // line row 3, showing that the header counts as row 1 and that a valid row does not get
    // through when another is refused.
    const QByteArray header = "MA001,MA002,MA006,MA007\n";
    const QByteArray good = "7001,Good one,,1\n";
    const Refusal refusals[] = {
        {"text too long", "CMSMQ", "MQ001,MQ002\n5999,ok\n59999,long\n",
         "row 3: MQ001: the text takes 5 bytes, at most 4 fit"},
        {"not a number", "ACTMA", header + good + "7002,Bad,,one\n", "row 3: MA007: \"one\" is not a number"},
        {"empty key", "ACTMA", header + good + ",No code,,1\n", "row 3: the key column MA001 is empty"},
        {"key twice", "ACTMA", header + good + "7003,x,,1\n7001,Again,,1\n", "row 4: the key 7001 repeats row 2"},
        {"key stored", "ACTMA", header + good + "1403,Taken,,1\n", "row 3: ACTMA 1403 exists already in company DEMO"},
        {"missing parent", "ACTMA", header + good + "7004,Orphan,9999,2\n",
         "row 3: MA006: 9999 is not in ACTMA of company DEMO"},
        {"unknown document type", "KPVMB", "MB001,MB002,MB020,MB003\n5A,5101,5,9101\n5A,7777,5,9101\n",
         "row 3: MB002: 7777 is not in CMSMQ of company DEMO"},
        {"document type of another nature", "KPVMB", "MB001,MB002,MB020\n91,9102,5\n",
         "row 2: MB002: the document type 9102 is of nature 91, not 5A, D2 or D3"},
        {"nature not the type's", "KPVMB", "MB001,MB002,MB020\nD2,5102,9\n",
         "row 2: MB001: D2 is not 5A, the nature of the document type 5102"},
        {"voucher type not in use", "KPVMB", "MB001,MB002,MB020,MB003\n5A,5102,9,9103\n",
         "row 2: MB003: 9103 is not a voucher type in use (nature 91, MQ004 1)"},
        {"unknown account", "KPVMB", "MB001,MB002,MB020,MB006\n5A,5102,9,NOACC\n",
         "row 2: MB006: NOACC is not in ACTMA of company DEMO"},
        {"control character", "ACTMA", header + good + "7005,Tab\there,,1\n",
         "row 3: MA002: the value holds a control character"},
        {"quote left open", "ACTMA", header + good + "7006,\"open,,1\n", "row 3: a quoted field is not closed"},
        {"value past the header", "ACTMA", header + good + "7007,x,,1,extra\n",
         "row 3: it has a value in column 5, past the 4 columns the header names"},
        {"unknown column", "ACTMA", "MA001,NOSUCH\n7008,x\n", "row 1: NOSUCH is not a column of ACTMA."},
        {"secret column", "ACTMA", "MA001,COMPANY\n7008,ACME\n",
         "row 1: COMPANY is set by the import, not by the file."},
        {"key column missing", "ACTMA", "MA002\nName\n", "row 1: the key column MA001 is missing."},
        {"column twice", "ACTMA", "MA001,ma001\n7009,7009\n", "row 1: the column MA001 is named twice."},
        {"empty file", "ACTMA", "", "row 1: the file is empty"},
        {"not UTF-8", "ACTMA", header + "7010,\xB2\xE2\xCA\xD4,,1\n", "is not UTF-8 text"},
        {"not master data", "QRXMA", "MA001\nX\n", "QRXMA is not a table of master data"},
    };
    // DEMO's accounts, document types and voucher settings before any refusal. They are compared
    // after every case, showing that no refused file writes a single row.
    const QStringList before = rowsOf("ACTMA", "DEMO", kAccountColumns) + rowsOf("CMSMQ", "DEMO", kTypeColumns) +
                               rowsOf("KPVMB", "DEMO", "\"MB001\", \"MB002\", \"MB020\", \"MB006\"");
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        // The same file name each time; writeFile replaces the previous case's content.
        const QString file = writeFile(QStringLiteral("bad.csv"), r.csv);
        const ProgramRun run = admin({"import", "DEMO", r.table, file});
        // Exit code 2 marks a refusal, where a successful import gives 0.
        EXPECT_EQ(run.exitCode, 2) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(r.says)) << run.err.toStdString();
        EXPECT_EQ(rowsOf("ACTMA", "DEMO", kAccountColumns) + rowsOf("CMSMQ", "DEMO", kTypeColumns) +
                      rowsOf("KPVMB", "DEMO", "\"MB001\", \"MB002\", \"MB020\", \"MB006\""),
                  before);
    }
    // Valid CSV content in a file ending in .txt is still refused, so the extension alone selects
    // the reader.
    const ProgramRun wrongKind = admin({"import", "DEMO", "ACTMA", writeFile("accounts.txt", header + good)});
    EXPECT_EQ(wrongKind.exitCode, 2);
    EXPECT_TRUE(wrongKind.err.contains("the file must end in .csv or .xlsx")) << wrongKind.err.toStdString();
    // CSV bytes in a file named .xlsx are read as a workbook and refused, not taken as CSV.
    const ProgramRun notZip = admin({"import", "DEMO", "ACTMA", writeFile("accounts.xlsx", header + good)});
    EXPECT_EQ(notZip.exitCode, 2);
    EXPECT_TRUE(notZip.err.contains("is not an .xlsx workbook")) << notZip.err.toStdString();
    // An unknown company is refused, and no rows appear under that name.
    const ProgramRun noCompany = admin({"import", "NOCO", "ACTMA", writeFile("accounts.csv", header + good)});
    EXPECT_EQ(noCompany.exitCode, 2);
    EXPECT_TRUE(noCompany.err.contains("There is no company NOCO.")) << noCompany.err.toStdString();
    EXPECT_EQ(rowsOf("ACTMA", "NOCO", kAccountColumns), QStringList());
}

// Every refused row is named, not only the first.
TEST_P(ImportExport, NamesEveryRefusedRow)
{
    // Rows 3 and 5 hold text in the numeric MA007 while rows 2 and 4 are valid. Every row is still
    // checked, and each failure gets its own "refused:" line. The summary "2 of 4" counts data
    // rows only, not the header.
    const QString file = writeFile("accounts.csv", "MA001,MA007\n7001,1\n7002,x\n7003,1\n7004,y\n");
    const ProgramRun run = admin({"import", "ACME", "ACTMA", file});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err.split('\n', Qt::SkipEmptyParts), QStringList({"refused: row 3: MA007: \"x\" is not a number",
                                                                    "refused: row 5: MA007: \"y\" is not a number",
                                                                    "2 of 4 row(s) refused; nothing was imported."}));
    // The two valid rows are not stored either.
    EXPECT_EQ(rowsOf("ACTMA", "ACME", kAccountColumns), QStringList());
}

TEST_P(ImportExport, ExportWritesWhatImportReads)
{
    const QString csv = m_dir.filePath("accounts.csv");
    // DEMO's 13 accounts are exported to CSV in the test's folder.
    const ProgramRun exported = admin({"export", "DEMO", "ACTMA", csv});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    EXPECT_TRUE(exported.out.contains("13 row(s) of ACTMA of DEMO written to")) << exported.out.toStdString();
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << "a byte-order mark for the spreadsheets";
    // The three byte-order-mark bytes are dropped before splitting, and lines end in CRLF.
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split("\r\n");
    ASSERT_GE(lines.size(), 3);
    // The export header lists every column MA001 to MA009 in order, including MA004 and MA005,
    // which the import tests leave out.
    EXPECT_EQ(lines[0], "MA001,MA002,MA003,MA004,MA005,MA006,MA007,MA008,MA009");
    // The first data line is the lowest key, 1403; its empty MA006 becomes an empty field between
    // commas.
    EXPECT_EQ(lines[1], "1403,原材料,Raw materials,1,D,,1,Y,YCL");

    const QString xlsx = m_dir.filePath("types.xlsx");
    ASSERT_EQ(admin({"export", "DEMO", "CMSMQ", xlsx}).exitCode, 0);
    // Round trip: the exported workbook and CSV are imported into ACME, then compared with DEMO on
    // the same columns.
    ASSERT_EQ(admin({"import", "ACME", "CMSMQ", xlsx}).exitCode, 0);
    ASSERT_EQ(admin({"import", "ACME", "ACTMA", csv}).exitCode, 0);
    EXPECT_EQ(rowsOf("CMSMQ", "ACME", kTypeColumns), rowsOf("CMSMQ", "DEMO", kTypeColumns));
    EXPECT_EQ(rowsOf("ACTMA", "ACME", kAccountColumns), rowsOf("ACTMA", "DEMO", kAccountColumns));

    // A second export to the same path is refused with exit code 2.
    const ProgramRun again = admin({"export", "DEMO", "ACTMA", csv});
    EXPECT_EQ(again.exitCode, 2);
    EXPECT_TRUE(again.err.contains("exists already; an export never overwrites a file")) << again.err.toStdString();
}

// Each test runs once on SQLite and once on PostgreSQL; backendName names the two instances.
INSTANTIATE_TEST_SUITE_P(Backends, ImportExport, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

}  // namespace
