// The plain export of a browse set: what lands in the file (read back by an
// independent reader), where it lands, what the person is asked and shown,
// and the cases that write nothing.

#include "XlsReadBack.h"

#include "export/PlainExport.h"
#include "export/PlainExportFile.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/widgets/ScriptedPresenter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qx;
using qxtest::readWorkbook;

namespace {

// The fixed moment gives the file name suffix _20240102030405 that expectedFile spells out.
const QDateTime kMoment(QDate(2024, 1, 2), QTime(3, 4, 5));

// A stand-in for the status window that records what it was told.
struct RecordingProgress : ExportProgress {
    // Show and close calls are logged as text with their range; steps are only counted, so one
    // step per record does not flood the log.
    QStringList calls;
    int steps = 0;
    void ShowStatus(const QString& text, int min, int max) override
    {
        calls << QStringLiteral("show %1 %2..%3").arg(text).arg(min).arg(max);
    }
    void StepStatus() override { ++steps; }
    void CloseStatus() override { calls << QStringLiteral("close"); }
};

// Voucher-setting-like rows: a code, a name, a count, an amount, a flag, a
// date and a hidden field that must not be exported.
DataPacket settingsPacket(int rows)
{
    // Record i: the code is i padded to four digits ("0000" first, longer numbers kept whole), the
    // name is Latin on every third record from 0 and Chinese otherwise, FLAG is null when i%7 == 6
    // and i-500 otherwise, the amount is i*1.25-0.5, the flag is true on even rows and the date is
    // 2024-01-01 plus i%365 days.
    DataPacket packet;
    packet.fields = {FieldDef{"MB002", FieldType::String, 8},  FieldDef{"MB002C", FieldType::String, 40},
                     FieldDef{"FLAG", FieldType::Integer},     FieldDef{"AMOUNT", FieldType::Float},
                     FieldDef{"ACTIVE", FieldType::Boolean},   FieldDef{"MADE", FieldType::DateTime},
                     FieldDef{"SECRET", FieldType::String, 10}};
    for (int i = 0; i < rows; ++i)
        packet.rows << VariantList{QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')),
                                   i % 3 ? QStringLiteral("生产入库单 %1").arg(i) : QStringLiteral("Receipt %1").arg(i),
                                   i % 7 == 6 ? Variant::null() : Variant(qint32(i - 500)),
                                   Variant(i * 1.25 - 0.5),
                                   Variant(i % 2 == 0),
                                   Variant::fromDateTime(QDateTime(QDate(2024, 1, 1).addDays(i % 365), QTime(0, 0))),
                                   QStringLiteral("hidden")};
    return packet;
}

// FLAG and MADE get no display label, so their header is the field name; SECRET is hidden and has
// no column.
const QStringList kLabels = {"单据性质", "单据名称", "FLAG", "金额", "有效", "MADE"};

void labelAndHide(ClientDataSet& ds)
{
    ds.fieldByName("MB002")->setDisplayLabel(kLabels[0]);
    ds.fieldByName("MB002C")->setDisplayLabel(kLabels[1]);
    ds.fieldByName("AMOUNT")->setDisplayLabel(kLabels[3]);
    ds.fieldByName("ACTIVE")->setDisplayLabel(kLabels[4]);
    // SECRET must not appear in any column; the column count checks rest on this.
    ds.fieldByName("SECRET")->setVisible(false);
}

class PlainExportTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ScopedScriptedPresenter presenter;
    ClientDataSet ds{nullptr, "cdsMain"};
    RecordingProgress progress;

    // Every test starts with an existing c_data folder; the tests about a missing or blocked
    // folder remove it first.
    void SetUp() override { ASSERT_TRUE(QDir(dir.path()).mkdir("c_data")); }

    void open(int rows)
    {
        ds.setPacketData(settingsPacket(rows));
        labelAndHide(ds);
    }
    // Not const: it hands out a pointer to the fixture's own progress recorder.
    PlainExportSettings settings()
    {
        PlainExportSettings s;
        s.clientPath = dir.path() + "/";
        s.userId = "ADMIN";
        s.programCode = "KPVI42";
        s.moment = kMoment;
        // The export reports its status to this recorder, which lives as long as the fixture.
        s.progress = &progress;
        return s;
    }
    // The plain export writes .xls, where the formatted one writes .xlsx.
    QString expectedFile() const { return dir.path() + "/c_data/ADMIN/KPVI42_20240102030405.xls"; }
    // Lists the top level of the client path and the user folder's entries prefixed with "ADMIN/",
    // so a "nothing written" check catches strays in both places.
    QStringList filesUnderClientPath() const
    {
        QStringList found;
        QDir root(dir.path());
        for (const QString& entry : root.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) found << entry;
        QDir user(dir.path() + "/c_data/ADMIN");
        if (user.exists())
            for (const QString& entry : user.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
                found << "ADMIN/" + entry;
        return found;
    }
};

TEST(PlainExportFileTest, FolderAndFileNames)
{
    struct Case {
        QString clientPath, expected;
    };
    // With or without a trailing slash, the client path gives the same folder, so a separator is
    // added only where one is missing.
    for (const Case& c : {Case{"/opt/qrx/", "/opt/qrx/c_data/ADMIN"}, Case{"/opt/qrx", "/opt/qrx/c_data/ADMIN"}}) {
        SCOPED_TRACE(c.clientPath.toStdString());
        EXPECT_EQ(ExportFolder(c.clientPath, "ADMIN"), c.expected);
    }
    // The name is the program code, an underscore and the moment as yyyyMMddhhmmss.
    EXPECT_EQ(ExportFileName("KPVI42", QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58))), "KPVI42_20261231235958.xls");
}

TEST_F(PlainExportTest, ThousandRecordsReadBackWithLabelsAndValues)
{
    open(1000);
    presenter->answer(mrNo);
    QString written;
    ASSERT_TRUE(ExportPlain(ds, settings(), &written));
    EXPECT_EQ(written, expectedFile());

    const auto book = readWorkbook(written);
    ASSERT_TRUE(book.ok) << book.error.toStdString();
    // The reader must not warn about the file either: every record has to come through without
    // trouble.
    EXPECT_TRUE(book.warnings.isEmpty()) << book.warnings.toStdString();
    ASSERT_EQ(book.sheets.size(), 1);
    const auto& sheet = book.sheets[0];
    // 1001 rows: the label row and the 1000 records.
    ASSERT_EQ(sheet.rows, 1001);
    ASSERT_EQ(sheet.columns, kLabels.size());  // the hidden field is left out
    for (int c = 0; c < kLabels.size(); ++c) {
        // Labels are written as texts, never as numbers.
        EXPECT_FALSE(sheet.at(0, c).number);
        EXPECT_EQ(sheet.text(0, c), kLabels[c]);
    }
    ds.first();
    // The dataset is walked alongside the sheet, so the expected texts come from the fields' own
    // display texts.
    for (int row = 1; row <= 1000; ++row, ds.next()) {
        SCOPED_TRACE(row);
        const int i = row - 1;
        EXPECT_EQ(sheet.text(row, 0), ds.fieldByName("MB002")->displayText());
        EXPECT_EQ(sheet.text(row, 1), ds.fieldByName("MB002C")->asString());
        if (i % 7 == 6) {
            EXPECT_FALSE(sheet.has(row, 2)) << "a null number is a blank cell, not 0";
        } else {
            EXPECT_TRUE(sheet.at(row, 2).number);
            EXPECT_EQ(sheet.at(row, 2).value.toDouble(), i - 500);
        }
        EXPECT_TRUE(sheet.at(row, 3).number);
        EXPECT_EQ(sheet.at(row, 3).value.toDouble(), i * 1.25 - 0.5);
        // Booleans are texts Y/N, not numbers; dates are texts too.
        EXPECT_FALSE(sheet.at(row, 4).number);
        EXPECT_EQ(sheet.text(row, 4), i % 2 == 0 ? "Y" : "N");
        EXPECT_FALSE(sheet.at(row, 5).number);
        EXPECT_EQ(sheet.text(row, 5), ds.fieldByName("MADE")->displayText());
    }
}

TEST_F(PlainExportTest, PersonIsAskedAndYesOpensTheFile)
{
    struct Case {
        int answer;
        bool opened;
    };
    for (const Case c : {Case{mrNo, false}, Case{mrYes, true}}) {
        SCOPED_TRACE(c.answer);
        // The recorded messages and opened documents are cleared so each case counts only its own.
        presenter->clear();
        open(3);
        presenter->answer(c.answer);
        PlainExportSettings s = settings();
        s.moment = kMoment.addSecs(c.answer);  // a file of its own
        QString written;
        ASSERT_TRUE(ExportPlain(ds, s, &written));
        ASSERT_EQ(presenter->messages().size(), 1);
        const MessageRequest& question = presenter->messages()[0];
        EXPECT_EQ(question.kind, DialogKind::Confirmation);
        EXPECT_EQ(question.buttons, DialogButtons(mbYes | mbNo));
        // The question names the written path between fixed texts and offers Yes and No.
        EXPECT_EQ(question.text, "转出文档: \n" + written + "\n\n是否打开文档?");
        if (c.opened) {
            ASSERT_EQ(presenter->executed().size(), 1);
            // Yes asks the presenter to "open" the very file that was written.
            EXPECT_EQ(presenter->executed()[0], qMakePair(QStringLiteral("open"), written));
        } else {
            EXPECT_TRUE(presenter->executed().isEmpty());
        }
    }
}

// The texts of the interface language replace the design: the question
// and the status.
TEST_F(PlainExportTest, QuestionAndStatusAreTheLanguagesTexts)
{
    open(3);
    presenter->answer(mrNo);
    PlainExportSettings s = settings();
    // The %s in the language's text is replaced by the written path.
    s.texts.openDocument = QStringLiteral("Exported to %s. Open it?");
    s.texts.convertStatus = QStringLiteral("Exporting");
    QString written;
    ASSERT_TRUE(ExportPlain(ds, s, &written));
    ASSERT_EQ(presenter->messages().size(), 1);
    EXPECT_EQ(presenter->messages()[0].text, "Exported to " + written + ". Open it?");
    ASSERT_FALSE(progress.calls.isEmpty());
    // The first status shown has the range 0..0; the record range follows in a later call, as the
    // status test shows.
    EXPECT_EQ(progress.calls.first(), QStringLiteral("show Exporting 0..0"));
}

TEST_F(PlainExportTest, ClosedOrEmptySetWritesNothing)
{
    struct Case {
        const char* name;
        int rows;  // -1: the dataset stays closed
    };
    for (const Case c : {Case{"closed", -1}, Case{"empty", 0}}) {
        SCOPED_TRACE(c.name);
        // Closing first makes the "closed" case and restarts the "empty" one from a closed set.
        ds.close();
        if (c.rows >= 0) open(c.rows);
        // Nothing to export is not a failure: true is returned while no file, message or status
        // appears.
        EXPECT_TRUE(ExportPlain(ds, settings()));
        EXPECT_EQ(filesUnderClientPath(), QStringList{"c_data"});
        EXPECT_TRUE(presenter->messages().isEmpty());
        EXPECT_TRUE(progress.calls.isEmpty());
    }
}

TEST_F(PlainExportTest, ANewInstallationGetsTheWholeExportFolder)
{
    open(5);
    // Both c_data and the user folder beneath it have to be made by the export.
    ASSERT_TRUE(QDir(dir.path()).rmdir("c_data"));  // a client folder as installed
    presenter->answer(mrNo);                        // do not open the document
    EXPECT_TRUE(ExportPlain(ds, settings())) << presenter->messageTexts().join('\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(expectedFile()));
    for (const auto& message : presenter->messages())
        EXPECT_NE(message.kind, DialogKind::Error) << message.text.toStdString();
}

TEST_F(PlainExportTest, FolderThatCannotBeMadeIsNamedAndNothingIsWritten)
{
    open(5);
    // A file stands where "c_data" belongs.
    QDir(dir.path()).rmdir("c_data");
    // A plain file named c_data keeps the export folder from being made.
    QFile blocker(dir.path() + "/c_data");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    PlainExportSettings s = settings();
    s.texts.createDirError = QStringLiteral("The folder %s cannot be made!");
    EXPECT_FALSE(ExportPlain(ds, s));
    ASSERT_EQ(presenter->messages().size(), 1);
    EXPECT_EQ(presenter->messages()[0].kind, DialogKind::Error);
    // The %s becomes the user folder's path, written without a trailing slash.
    EXPECT_EQ(presenter->messages()[0].text, "The folder " + dir.path() + "/c_data/ADMIN cannot be made!");
    EXPECT_EQ(filesUnderClientPath(), QStringList{"c_data"});
    // The folder check comes before any status, so no status window is shown.
    EXPECT_TRUE(progress.calls.isEmpty());
}

TEST_F(PlainExportTest, FileThatCannotBeCreatedIsNamedAndNothingIsWritten)
{
    open(5);
    // A folder under the file's exact name keeps the file from being created.
    ASSERT_TRUE(QDir().mkpath(expectedFile()));  // a folder stands where the file would go
    EXPECT_FALSE(ExportPlain(ds, settings()));
    ASSERT_EQ(presenter->messages().size(), 1);
    EXPECT_EQ(presenter->messages()[0].kind, DialogKind::Error);
    EXPECT_EQ(presenter->messages()[0].text, "保存为----> " + expectedFile() + " 失败!");
    EXPECT_TRUE(QFileInfo(expectedFile()).isDir());
    // The only entry under ADMIN is the blocking folder; no partial file is left.
    EXPECT_EQ(filesUnderClientPath(), (QStringList{"c_data", "ADMIN/KPVI42_20240102030405.xls"}));
    EXPECT_TRUE(progress.calls.isEmpty());
    EXPECT_TRUE(presenter->executed().isEmpty());
}

TEST_F(PlainExportTest, StatusFollowsTheRecordsAndTheCursorReturns)
{
    open(40);
    // The cursor is moved off the first record so its return is visible.
    ds.setRecNo(17);
    presenter->answer(mrNo);
    ASSERT_TRUE(ExportPlain(ds, settings()));
    const QString text = PlainExportStatusText();
    // Three status calls: the opening range 0..0, then 0..40 for forty records, then the close.
    EXPECT_EQ(progress.calls, (QStringList{"show " + text + " 0..0", "show " + text + " 0..40", "close"}));
    // One step per record exported.
    EXPECT_EQ(progress.steps, 40);
    EXPECT_EQ(ds.recNo(), 17);
    // Controls disabled during the walk are enabled again after it.
    EXPECT_FALSE(ds.controlsDisabled());
}

TEST_F(PlainExportTest, TextsGoThroughTheDisplayMapNumbersDoNot)
{
    open(4);
    presenter->answer(mrNo);
    PlainExportSettings s = settings();
    QStringList mapped;
    // Records every field the map is called for; the map runs once per record, so the duplicates
    // are removed below.
    s.displayText = [&mapped](const Field& field, const QString& text) {
        mapped << field.fieldName();
        return field.fieldName() == "MB002" ? text + " 产品" : text;
    };
    QString written;
    ASSERT_TRUE(ExportPlain(ds, s, &written));
    mapped.removeDuplicates();
    // Only the two strings and the date go through the map; the count, the amount and the Y/N flag
    // do not.
    EXPECT_EQ(mapped, (QStringList{"MB002", "MB002C", "MADE"}));
    const auto book = readWorkbook(written);
    ASSERT_TRUE(book.ok) << book.error.toStdString();
    EXPECT_EQ(book.sheets[0].text(1, 0), "0000 产品");
    // Row 4 is record 3, so its code is "0003" with the mapped suffix.
    EXPECT_EQ(book.sheets[0].text(4, 0), "0003 产品");
}

// Only saved records are exported; the one being entered stays as it is.
TEST_F(PlainExportTest, RecordBeingAddedIsNotExportedAndStaysBeingAdded)
{
    open(3);
    // The appended record is not posted; the dataset stays in insert state.
    ds.append();
    ds.fieldByName("MB002")->setValue("NEW");
    presenter->answer(mrNo);
    QString written;
    ASSERT_TRUE(ExportPlain(ds, settings(), &written));
    const auto book = readWorkbook(written);
    ASSERT_TRUE(book.ok) << book.error.toStdString();
    // Four rows: the labels and the three saved records, the last being record 2.
    EXPECT_EQ(book.sheets[0].rows, 4);
    EXPECT_EQ(book.sheets[0].text(3, 0), "0002");
    EXPECT_EQ(ds.state(), dsInsert);
    EXPECT_EQ(ds.fieldByName("MB002")->asString(), "NEW");
}

// A sheet holds 65,536 rows; the records beyond continue on the next sheet
// under the labels again, none dropped.
TEST_F(PlainExportTest, LargeSetContinuesOnFurtherSheets)
{
    constexpr int kRecords = 70000;
    open(kRecords);
    // Only MB002 and AMOUNT stay visible, keeping the 70,000-record file small.
    for (const char* hidden : {"MB002C", "FLAG", "ACTIVE", "MADE"}) ds.fieldByName(hidden)->setVisible(false);
    presenter->answer(mrNo);
    QString written;
    ASSERT_TRUE(ExportPlain(ds, settings(), &written));

    const auto book = readWorkbook(written);
    ASSERT_TRUE(book.ok) << book.error.toStdString();
    ASSERT_EQ(book.sheets.size(), 2);
    // 65,535 records and the label row fill the first sheet's 65,536 rows.
    constexpr int kFirstSheetRecords = 65535;
    EXPECT_EQ(book.sheets[0].rows, kFirstSheetRecords + 1);
    // The remaining 4,465 records and the labels make 4,466 rows.
    EXPECT_EQ(book.sheets[1].rows, kRecords - kFirstSheetRecords + 1);
    for (const auto& sheet : book.sheets) {
        EXPECT_EQ(sheet.text(0, 0), kLabels[0]);
        EXPECT_EQ(sheet.text(0, 1), kLabels[3]);
    }
    auto amount = [](int i) { return i * 1.25 - 0.5; };
    // The first sheet's last row holds record 65534; its code is five digits, since padding to
    // four never cuts.
    EXPECT_EQ(book.sheets[0].text(kFirstSheetRecords, 0), "65534");
    EXPECT_EQ(book.sheets[0].at(kFirstSheetRecords, 1).value.toDouble(), amount(65534));
    // The second sheet starts with the next record, 65535, with none skipped.
    EXPECT_EQ(book.sheets[1].text(1, 0), "65535");
    EXPECT_EQ(book.sheets[1].text(kRecords - kFirstSheetRecords, 0), "69999");
    EXPECT_EQ(book.sheets[1].at(kRecords - kFirstSheetRecords, 1).value.toDouble(), amount(69999));
}

}  // namespace
