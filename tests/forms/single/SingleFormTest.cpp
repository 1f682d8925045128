// The single-table form on the demo company's voucher settings: browsing,
// adding with carried values, keeping on adding, changing, a save the
// server refuses, cancelling, deleting, sorting by titles, the page keys,
// the host's start modes and the import of records.

#include "SingleFormFixture.h"

#include "controls/BtChkBox.h"
#include "controls/ExtPage.h"
#include "controls/FDBGrid.h"
#include "controls/QrxEdit.h"
#include "display/SingleFieldColors.h"
#include "forms/dialogs/OptionsCF.h"
#include "forms/framework/QXDialogControls.h"
#include "forms/single/SingleGridTitles.h"
#include "lang/CodeConverter.h"
#include "platform/core/Component.h"
#include "platform/core/ExceptionBarrier.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBComboBox.h"
#include "settings/Brokers.h"

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace {

// Converts to std::string, so gtest can compare with string literals and print readable text in
// failure messages.
std::string s(const QString& text)
{
    return text.toStdString();
}

// Walks the rows from 1 to rowCount by record number and collects the trimmed values in row order.
// It then returns to the first record, so the caller loses its current record. Example: rows 5101,
// 5201, 5301 give ("5101","5201","5301").
QStringList column(qx::ClientDataSet* ds, const char* name)
{
    QStringList values;
    for (int row = 1; row <= ds->rowCount(); ++row) {
        ds->setRecNo(row);
        values << ds->fieldByName(QLatin1String(name))->asString().trimmed();
    }
    ds->first();
    return values;
}

}  // namespace

TEST_F(SingleFormTest, BrowsingShowsTheGridWithKeyTitlesAndDisabledRecordPages)
{
    // The demo data has more than three records, and the grid is bound to dsMain while the record
    // pages stay disabled during browsing.
    EXPECT_GT(main()->recordCount(), 3);
    EXPECT_EQ(screen->gdHead->DataSource(), dm->dsMain);
    EXPECT_TRUE(screen->tbsBrowse->TabVisible());
    EXPECT_TRUE(screen->tbsBrowse->isEnabled());
    EXPECT_FALSE(screen->tbsHead1->isEnabled());
    EXPECT_FALSE(screen->btnOK->isEnabled());
    EXPECT_FALSE(screen->miCancel->isEnabled());
    EXPECT_TRUE(screen->btnEdit->isEnabled());

    QColor title;
    // Only key fields get a title colour. For other fields the QColor stays default-constructed,
    // which is invalid.
    screen->gdHeadCalcTitleAttributes(screen->gdHead, main()->findField("MB020"), title);
    EXPECT_EQ(title, kKeyFieldColor);
    QColor other;
    screen->gdHeadCalcTitleAttributes(screen->gdHead, main()->findField("MB003"), other);
    EXPECT_FALSE(other.isValid());
    // Key edits carry the key colour.
    EXPECT_EQ(screen->edMB001->palette().color(QPalette::Base), kKeyFieldColor);
    EXPECT_NE(screen->edMB003->palette().color(QPalette::Base), kKeyFieldColor);
    // The last control of the last record page saves on Enter.
    EXPECT_EQ(screen->PageFocus().lastControl, screen->edMB019);
    EXPECT_EQ(screen->PageFocus().pageLastControls, QStringList({"edAmount", "edMB019"}));
}

TEST_F(SingleFormTest, AddingCarriesValuesAndKeepsAdding)
{
    // Carried fields are filled only in the next record that keep-on-add opens after a save. The
    // fresh add at the end of this test shows that DoAdd itself carries nothing.
    dm->SetCarryFields({"MB003", "MB019"});
    screen->SetKeepOnAdd(true);
    ASSERT_TRUE(screen->DoAdd(true));
    EXPECT_EQ(screen->FormState(), fsAdd);
    EXPECT_EQ(screen->pgHead->ActivePage(), screen->tbsHead1);
    EXPECT_TRUE(screen->tbsHead1->isEnabled());
    EXPECT_FALSE(screen->tbsBrowse->TabVisible());
    EXPECT_TRUE(screen->btnOK->isEnabled());
    fillNew(QStringLiteral("T901"), QStringLiteral("9102"));
    // On failure, the shown message ids are printed to explain why.
    ASSERT_TRUE(screen->DoSave()) << s(takeMessageIds().join(','));

    // Saved, and the next new record follows at once with the carried values.
    EXPECT_EQ(serverCount(QStringLiteral("MB002='T901'")), 1);
    EXPECT_EQ(screen->FormState(), fsAdd);
    // Right after the save the dataset is already inserting the next record. Only the carried
    // fields are filled; the key MB002 is empty.
    EXPECT_EQ(main()->state(), qx::dsInsert);
    EXPECT_EQ(s(field("MB003").asString()), "9102");
    EXPECT_EQ(s(field("MB019").asString()), "测试分录");
    EXPECT_TRUE(field("MB002").asString().isEmpty());

    fillNew(QStringLiteral("T902"));
    ASSERT_TRUE(screen->DoSave());
    EXPECT_EQ(serverCount(QStringLiteral("MB002 IN ('T901','T902')")), 2);
    // DoCancel(false) drops the pending next record and returns to browsing.
    ASSERT_TRUE(screen->DoCancel(false));
    EXPECT_EQ(screen->FormState(), fsBrowse);

    // A fresh add carries nothing.
    ASSERT_TRUE(screen->DoAdd(true));
    EXPECT_TRUE(field("MB003").asString().trimmed().isEmpty());
    screen->DoCancel(false);
    // The whole sequence of add, save and cancel shows no message at all.
    EXPECT_TRUE(takeMessageIds().isEmpty());
}

TEST_F(SingleFormTest, WithoutKeepOnAddSavingReturnsToBrowsing)
{
    // With keep-on-add off, one save ends the add and the dataset and screen return to browsing.
    screen->SetKeepOnAdd(false);
    ASSERT_TRUE(screen->DoAdd(true));
    fillNew(QStringLiteral("T903"));
    ASSERT_TRUE(screen->DoSave());
    EXPECT_EQ(screen->FormState(), fsBrowse);
    EXPECT_EQ(main()->state(), qx::dsBrowse);
    EXPECT_TRUE(screen->tbsBrowse->TabVisible());
}

TEST_F(SingleFormTest, ChangingLocksTheKeyAndSavesToTheServer)
{
    locate(QStringLiteral("5201"));
    ASSERT_TRUE(screen->DoEdit());
    EXPECT_EQ(screen->FormState(), fsChange);
    EXPECT_EQ(screen->pgHead->ActivePage(), screen->tbsHead1);
    EXPECT_FALSE(screen->edMB001->isEnabled()) << "key fields are not changed";
    EXPECT_TRUE(screen->edMB003->isEnabled());
    EXPECT_TRUE(screen->tbsHead1->isEnabled());
    field("MB019").setAsString(QStringLiteral("改过的说明"));
    ASSERT_TRUE(screen->DoSave());
    EXPECT_EQ(screen->FormState(), fsBrowse);
    EXPECT_EQ(s(serverValue("MB019", "MB002='5201'")), "改过的说明");
    // The page itself is disabled while browsing, so the edit is checked as enabled relative to
    // the page, not as visible-enabled.
    EXPECT_TRUE(screen->edMB001->isEnabledTo(screen->tbsHead1)) << "the key is open again for adding";
    EXPECT_FALSE(screen->tbsHead1->isEnabled());
}

TEST_F(SingleFormTest, RefusedSaveKeepsTheRecordBeingEditedWithE000008)
{
    screen->SetKeepOnAdd(true);
    ASSERT_TRUE(screen->DoAdd(true));
    // The key of an existing setting: the server refuses the insert.
    field("MB001").setAsString(QStringLiteral("5A"));
    field("MB002").setAsString(QStringLiteral("5101"));
    field("MB020").setAsString(QStringLiteral("5"));
    field("MB019").setAsString(QStringLiteral("重复"));
    EXPECT_FALSE(screen->DoSave());
    EXPECT_TRUE(takeMessageIds().contains(QStringLiteral("E000008")));
    EXPECT_TRUE(screen->EditingFlow().saveFailed);
    EXPECT_EQ(screen->FormState(), fsAdd);
    // Either dataset state is accepted. What counts is that the record stays open with its typed
    // values.
    EXPECT_TRUE(main()->state() == qx::dsEdit || main()->state() == qx::dsInsert);
    EXPECT_EQ(s(field("MB019").asString()), "重复") << "nothing typed is lost";
    // The refused row must not exist on the server under its new MB019 text.
    EXPECT_EQ(serverCount(QStringLiteral("MB019='重复'")), 0);
}

TEST_F(SingleFormTest, MissingKeyIsReportedBeforeOtherRequiredFields)
{
    // The required fields are given as "dataset:field".
    screen->SetRequiredFields(QStringLiteral("cdsMain:MB003"));
    ASSERT_TRUE(screen->DoAdd(true));
    field("MB001").setAsString(QStringLiteral("D2"));
    // With only MB001 filled, exactly one message is expected: E000003 for the missing key, even
    // though MB003 is missing as well.
    EXPECT_FALSE(screen->CheckRequiredFields(main()));
    const QStringList ids = takeMessageIds();
    ASSERT_EQ(ids.size(), 1);
    EXPECT_EQ(s(ids[0]), "E000003");
    field("MB002").setAsString(QStringLiteral("T904"));
    field("MB020").setAsString(QStringLiteral("5"));
    EXPECT_FALSE(screen->CheckRequiredFields(main())) << "then the required voucher type";
    field("MB003").setAsString(QStringLiteral("9101"));
    // The message from the second check is never taken; clearing drops it before the passing
    // check.
    presenter->clear();
    EXPECT_TRUE(screen->CheckRequiredFields(main()));
    screen->DoCancel(false);
}

TEST_F(SingleFormTest, CancellingRestoresTheRecord)
{
    locate(QStringLiteral("5301"));
    const QString before = field("MB019").asString();
    ASSERT_TRUE(screen->DoEdit());
    field("MB019").setAsString(QStringLiteral("不要的"));
    ASSERT_TRUE(screen->DoCancel(false));
    EXPECT_EQ(screen->FormState(), fsBrowse);
    // After the cancel the browse condition is "1=1", the full set.
    EXPECT_EQ(s(screen->BrowseQuery().condition), "1=1");
    EXPECT_EQ(field("MB019").asString(), before);
    // A change count of 0 means the cancel left no pending change in the dataset.
    EXPECT_EQ(main()->changeCount(), 0);
    ASSERT_TRUE(screen) << "a screen not started by the host stays open";
    EXPECT_FALSE(screen->isHidden() && screen->isVisible());
}

TEST_F(SingleFormTest, DeletingRemovesTheRecordOnTheServer)
{
    screen->SetKeepOnAdd(false);
    ASSERT_TRUE(screen->DoAdd(true));
    fillNew(QStringLiteral("T905"));
    ASSERT_TRUE(screen->DoSave());
    ASSERT_EQ(serverCount(QStringLiteral("MB002='T905'")), 1);
    locate(QStringLiteral("T905"));
    // The delete confirmation is answered OK in advance; its id C000001 is the only message
    // expected.
    presenter->answer(qx::mrOk);
    ASSERT_TRUE(screen->DoDelete(true));
    EXPECT_EQ(takeMessageIds(), QStringList({"C000001"}));
    EXPECT_EQ(serverCount(QStringLiteral("MB002='T905'")), 0);
    EXPECT_EQ(screen->FormState(), fsBrowse);
}

// The history commands follow the right to browse: the versions need a
// record to stand on, neither opens while a record is changed or added, and
// neither without the query command.
TEST_F(SingleFormTest, HistoryCommandsNeedTheBrowseRightAndABrowsingScreen)
{
    // Returns two digits after refreshing command states: history enabled, then deleted records
    // enabled. For example, "01" means history off and deleted records on.
    const auto states = [this] {
        screen->UpdateCommandStates();
        return QStringLiteral("%1%2").arg(screen->miHistory->isEnabled()).arg(screen->miDeletedRecords->isEnabled());
    };
    EXPECT_EQ(states(), "11");
    EXPECT_EQ(screen->miHistory->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H));
    locate(QStringLiteral("5301"));
    ASSERT_TRUE(screen->DoEdit());
    EXPECT_EQ(states(), "00");
    ASSERT_TRUE(screen->DoCancel(false));
    // The condition "1=2" empties the browse set, so only the deleted-records command stays on.
    screen->SetQueryCondition(main(), QStringLiteral("1=2"), QString());
    EXPECT_EQ(states(), "01") << "no record, no versions";
    // Clearing the Query bit of the mask turns both commands off.
    screen->SetCommandMask(quint16(screen->CommandMask() & ~CommandMask::Query));
    EXPECT_EQ(states(), "00");
}

TEST_F(SingleFormTest, TitleClicksSortAscendingDescendingAscendingWithTheArrow)
{
    qx::Field* type = main()->findField("MB002");
    // The title image is -1 with no sort, 0 ascending and 1 descending, as the expectations below
    // show.
    const auto arrow = [&] {
        int image = -1;
        screen->gdHeadCalcTitleImage(screen->gdHead, type, image);
        return image;
    };
    const auto ascending = [](const QStringList& v) { return std::is_sorted(v.begin(), v.end()); };
    const auto descending = [](const QStringList& v) { return std::is_sorted(v.rbegin(), v.rend()); };
    EXPECT_EQ(arrow(), -1);

    // The first click through the title row itself.
    showActive();
    int columnOfType = -1;
    // GetField returns null past the last column, which ends the search for MB002's column.
    for (int c = 0; screen->gdHead->GetField(c); ++c)
        if (screen->gdHead->GetField(c) == type) columnOfType = c;
    ASSERT_GE(columnOfType, 0);
    TSingleGridTitles* titles = screen->GridTitles();
    // The column is scrolled into view first, so its section position lies inside the title
    // viewport. The click lands 5 px into the section, halfway down.
    screen->gdHead->scrollTo(screen->gdHead->Model()->index(0, columnOfType));
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                      QPoint(titles->sectionViewportPosition(columnOfType) + 5, titles->height() / 2));
    QStringList values = column(main(), "MB002");
    EXPECT_TRUE(ascending(values)) << s(values.join(','));
    EXPECT_FALSE(descending(values));
    EXPECT_EQ(arrow(), 0);

    screen->gdHeadTitleButtonClick(screen->gdHead, QStringLiteral("MB002"));
    values = column(main(), "MB002");
    EXPECT_TRUE(descending(values)) << s(values.join(','));
    EXPECT_EQ(arrow(), 1);

    screen->gdHeadTitleButtonClick(screen->gdHead, QStringLiteral("MB002"));
    EXPECT_TRUE(ascending(column(main(), "MB002")));
    EXPECT_EQ(arrow(), 0);

    // The selection column sorts nothing.
    screen->gdHeadTitleButtonClick(screen->gdHead, QStringLiteral("MultiSelected"));
    EXPECT_EQ(dm->SortField(), type);
}

TEST_F(SingleFormTest, CtrlTabNeverLandsOnTheBrowsePageWhileAdding)
{
    showActive();
    ASSERT_TRUE(screen->DoAdd(true));
    screen->edMB001->setFocus();
    QList<QWidget*> visited;
    // Five Ctrl+Tab presses while adding visit only record pages, never the browse page.
    for (int i = 0; i < 5; ++i) {
        key(Qt::Key_Tab, Qt::ControlModifier);
        visited << screen->pgHead->ActivePage();
    }
    EXPECT_FALSE(visited.contains(screen->tbsBrowse));
    EXPECT_TRUE(visited.contains(screen->tbsHead2));
    EXPECT_TRUE(visited.contains(screen->tbsHead1));
    // Ctrl+PageUp must not reach the browse page either.
    for (int i = 0; i < 3; ++i) {
        key(Qt::Key_PageUp, Qt::ControlModifier);
        EXPECT_NE(screen->pgHead->ActivePage(), screen->tbsBrowse);
    }
    screen->DoCancel(false);

    // Browsing, the same key reaches the browse page.
    screen->ShowRecordPage();
    screen->gdHead->setFocus();
    bool reachedBrowse = false;
    for (int i = 0; i < 4 && !reachedBrowse; ++i) {
        key(Qt::Key_PageDown, Qt::ControlModifier);
        reachedBrowse = screen->pgHead->ActivePage() == screen->tbsBrowse;
    }
    EXPECT_TRUE(reachedBrowse);
}

TEST_F(SingleFormTest, EnterMovesThroughThePagesAndSavesOnTheLastControl)
{
    showActive();
    screen->SetKeepOnAdd(false);
    ASSERT_TRUE(screen->DoAdd(true));
    fillNew(QStringLiteral("T906"));
    // edAmount is the last control of the first record page, so Return moves to tbsHead2. edMB019
    // ends the last page, so Return saves there.
    screen->edAmount->setFocus();
    key(Qt::Key_Return);
    EXPECT_EQ(screen->pgHead->ActivePage(), screen->tbsHead2) << "the last control of a page";
    screen->edMB019->setFocus();
    key(Qt::Key_Return);
    EXPECT_EQ(serverCount(QStringLiteral("MB002='T906'")), 1) << "the last control saves";
    EXPECT_EQ(screen->FormState(), fsBrowse);
}

TEST_F(SingleFormTest, CalculatorKeysOpenTheCalculatorOnlyOnNumericFields)
{
    showActive();
    locate(QStringLiteral("5201"));
    ASSERT_TRUE(screen->DoEdit());
    screen->edMB019->setFocus();
    // With the text selected, the typed '+' replaces it, so the text ends with '+'.
    screen->edMB019->selectAll();
    key(Qt::Key_Plus);
    EXPECT_TRUE(screen->edMB019->text().endsWith(u'+')) << "typed into a text field";
    // A numeric field: the key is swallowed (the calculator of this test
    // answers nothing, so the value stays).
    screen->edAmount->setFocus();
    const QString before = screen->edAmount->text();
    key(Qt::Key_Plus);
    EXPECT_EQ(screen->edAmount->text(), before);
    screen->DoCancel(false);
}

TEST_F(SingleFormTest, StartModeEightChangesWithValuesAndClosesAfterSavingWithResultCodeOne)
{
    screen->SetStartMode(8);
    screen->SetStartKey(QStringLiteral("MB002='5201'"));
    // The single column pairs the field name MB019 (row 0) with the value the host gives it (row
    // 1).
    qx::VariantArray values(0, 1, 0, 0);  // row 0 names, row 1 values
    values.at(0, 0) = qx::Variant(QStringLiteral("MB019"));
    values.at(1, 0) = qx::Variant(QStringLiteral("主机给的值"));
    screen->SetStartParam(qx::Variant(values));
    screen->show();
    // Showing the screen applies the start key as its condition, leaving one record, and opens it
    // for change with the value written in.
    EXPECT_TRUE(screen->StartEffects().conditionApplied);
    EXPECT_EQ(main()->recordCount(), 1);
    EXPECT_EQ(screen->FormState(), fsChange);
    EXPECT_EQ(s(field("MB019").asString()), "主机给的值");
    ASSERT_TRUE(screen->DoSave());
    EXPECT_EQ(s(serverValue("MB019", "MB002='5201'")), "主机给的值");
    ASSERT_TRUE(screen) << "freed only once the event has been handled";
    EXPECT_FALSE(screen->isVisible());
    // The save closes the form with result code 1. The free comes only after the event loop runs,
    // which is why processEvents is called below.
    EXPECT_EQ(screen->Result().code, 1);
    QApplication::processEvents();
    EXPECT_FALSE(screen) << "the form frees itself";
}

TEST_F(SingleFormTest, StartModeSevenCancelledClosesAndClearsTheResultValue)
{
    screen->SetStartMode(7);
    // A result value set before showing must be cleared by the cancel in start mode 7, which
    // begins in add.
    screen->SetResultValue(qx::Variant(QStringLiteral("old")));
    screen->show();
    EXPECT_EQ(screen->FormState(), fsAdd);
    ASSERT_TRUE(screen->DoCancel(false));
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->isVisible());
    EXPECT_TRUE(screen->Result().value.isEmpty());
    EXPECT_EQ(screen->Result().code, 1);
}

TEST_F(SingleFormTest, ImportOfTwoRowsAddsTwoRecordsAndCloses)
{
    screen->SetStartMode(11);
    // The head field names are separated by '|', and each record's head row gives them as
    // attributes; two records mean two new rows on the server.
    screen->SetStartKey(QStringLiteral(
        "<dataimport headfields=\"MB001|MB002|MB020|MB003|MB019\" bodyfields=\"\">"
        "<record><head><row MB001=\"D2\" MB002=\"T911\" MB020=\"5\" MB003=\"9101\" MB019=\"导入一\"/></head></record>"
        "<record><head><row MB001=\"D2\" MB002=\"T912\" MB020=\"5\" MB003=\"9102\" MB019=\"导入二\"/></head></record>"
        "</dataimport>"));
    screen->show();
    EXPECT_EQ(serverCount(QStringLiteral("MB002 IN ('T911','T912')")), 2);
    EXPECT_EQ(s(serverValue("MB019", "MB002='T912'")), "导入二");
    EXPECT_TRUE(takeMessageIds().isEmpty());
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->isVisible()) << "the form closes after showing";
}

TEST_F(SingleFormTest, MalformedImportTextAddsNothingAndSaysWhy)
{
    const int before = serverCount(QStringLiteral("1=1"));
    // Three faulty texts: the first lacks its closing element, the second names NOFIELD, the third
    // carries body fields and a body row.
    const QString texts[] = {
        QStringLiteral("<dataimport headfields=\"MB002\"><r><head><row MB002=\"T921\"/></head></r>"),
        QStringLiteral(
            "<dataimport headfields=\"MB002|NOFIELD\"><r><head><row MB002=\"T922\"/></head></r></dataimport>"),
        QStringLiteral("<dataimport headfields=\"MB002\" bodyfields=\"TB001\"><r><head><row MB002=\"T923\"/></head>"
                       "<body><row TB001=\"1\"/></body></r></dataimport>"),
    };
    for (const QString& text : texts) {
        // closeAfterShow is reset before each import, so a true value afterwards proves that the
        // failed import set it.
        screen->SetCloseAfterShow(false);
        screen->ImportData(text);
        EXPECT_TRUE(screen->StartEffects().closeAfterShow);
        const QStringList shown = presenter->messageTexts();
        ASSERT_EQ(shown.size(), 1) << s(text);
        // Each text gives exactly one message, and that message starts with E000032.
        EXPECT_TRUE(shown[0].startsWith(QStringLiteral("E000032"))) << s(shown[0]);
        presenter->clear();
        EXPECT_EQ(screen->FormState(), fsBrowse);
    }
    // None of the three imports changed the server's row count.
    EXPECT_EQ(serverCount(QStringLiteral("1=1")), before);
}

TEST_F(SingleFormTest, EmptyImportAddsNothingAndStillCloses)
{
    screen->SetStartMode(11);
    // A self-closing element holds no record, so nothing is added, yet the form still closes after
    // showing.
    screen->SetStartKey(QStringLiteral("<dataimport headfields=\"MB002\"/>"));
    const int before = serverCount(QStringLiteral("1=1"));
    screen->show();
    EXPECT_EQ(serverCount(QStringLiteral("1=1")), before);
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->isVisible());
}

TEST_F(SingleFormTest, CalculatorAnswerGoesIntoTheNumericFieldBeingEdited)
{
    showActive();
    // The asterisk key on the numeric edAmount asks the calculator once and writes 12.5 into
    // UDF51, the field that edAmount shows here.
    standIns.calculatorAnswer = QStringLiteral("12.5");
    locate(QStringLiteral("5201"));
    ASSERT_TRUE(screen->DoEdit());
    screen->edAmount->setFocus();
    key(Qt::Key_Asterisk);
    EXPECT_EQ(standIns.calculatorTexts.size(), 1);
    EXPECT_DOUBLE_EQ(field("UDF51").asFloat(), 12.5);
    // The tool bar's calculator works on the focused control as well.
    standIns.calculatorAnswer = QStringLiteral("7");
    // The tool-bar button works on the focused edAmount as well, giving 7.
    screen->btnCalcClick(screen->CalcButton());
    EXPECT_DOUBLE_EQ(field("UDF51").asFloat(), 7);
    // An empty answer changes nothing.
    standIns.calculatorAnswer.clear();
    // With an empty answer the slash key leaves 7 in place.
    key(Qt::Key_Slash);
    EXPECT_DOUBLE_EQ(field("UDF51").asFloat(), 7);
    ASSERT_TRUE(screen->DoCancel(false));
    // Browsing, the field is not written.
    standIns.calculatorAnswer = QStringLiteral("99");
    // After the cancel the screen browses, so the answer 99 is not written.
    screen->RunCalculator(screen->edAmount);
    EXPECT_NE(field("UDF51").asFloat(), 99);
}

TEST_F(SingleFormTest, DocumentNumberFromTheValidatorOrUnknownWithE000033)
{
    // The validator's answer becomes the number, and the request names the table KPVMB before '|'.
    standIns.sequenceAnswer = QStringLiteral("0007");
    QString number;
    screen->GenerateDocumentNumber(number);
    EXPECT_EQ(s(number), "0007");
    ASSERT_EQ(standIns.sequenceRequests.size(), 1);
    EXPECT_TRUE(standIns.sequenceRequests[0].startsWith(QStringLiteral("KPVMB|"))) << s(standIns.sequenceRequests[0]);
    EXPECT_TRUE(takeMessageIds().isEmpty());

    // When QueryMaxSeq throws, the number becomes "unknown" and one message, E000033, is shown.
    standIns.sequenceFails = true;
    screen->GenerateDocumentNumber(number);
    EXPECT_EQ(s(number), "unknown");
    EXPECT_EQ(takeMessageIds(), QStringList({"E000033"}));
}

TEST_F(SingleFormTest, SelectionColumnTogglesByDoubleClickAndSpace)
{
    showActive();
    dm->SetShowSelection(true);
    int selectionColumn = -1;
    // Finds the column of the MultiSelected field. The loop ends when GetField returns null.
    for (int c = 0; screen->gdHead->GetField(c); ++c)
        if (screen->gdHead->GetField(c)->fieldName() == QLatin1String("MultiSelected")) selectionColumn = c;
    ASSERT_GE(selectionColumn, 0);
    screen->ShowBrowsePage();
    screen->gdHead->setFocus();
    screen->gdHead->SetSelectedIndex(selectionColumn);
    // The grid is writable only while the selection column is selected.
    EXPECT_FALSE(screen->gdHead->ReadOnly()) << "the selection column may be changed";
    // A double click on the selection column marks the record, shown as "Y", and keeps the browse
    // page. Space then unmarks it.
    screen->gdHeadDblClick(screen->gdHead);
    EXPECT_TRUE(screen->gdHead->IsSelectedRecord(main()->getBookmark()));
    EXPECT_EQ(s(field("MultiSelected").displayText()), "Y");
    EXPECT_EQ(screen->pgHead->ActivePage(), screen->tbsBrowse) << "the record page is not opened";
    key(Qt::Key_Space);
    EXPECT_FALSE(screen->gdHead->IsSelectedRecord(main()->getBookmark()));

    screen->miBBSelectAllClick(screen);
    // Select-all marks every row of the dataset; unselect-all empties the list.
    EXPECT_EQ(screen->gdHead->SelectedList().size(), main()->rowCount());
    screen->miBBUnSelectAllClick(screen);
    EXPECT_TRUE(screen->gdHead->SelectedList().isEmpty());

    // Elsewhere a double click opens the record.
    screen->gdHead->SetSelectedIndex(selectionColumn == 0 ? 1 : 0);
    EXPECT_TRUE(screen->gdHead->ReadOnly());
    screen->gdHeadDblClick(screen->gdHead);
    EXPECT_EQ(screen->pgHead->ActivePage(), screen->tbsHead1);
}

// Batch printing prints each selected record once, as the current record,
// and clears the selection; without a selection it prints nothing.
TEST_F(SingleFormTest, BatchPrintPrintsEverySelectedRecord)
{
    showActive();
    // With nothing selected, printing does nothing.
    screen->miBBPrintClick(screen);
    EXPECT_EQ(screen->prints, 0);

    ASSERT_GT(main()->rowCount(), 3);
    QStringList chosen;
    // Rows 0, 2 and 3 are record numbers 1, 3 and 4. The current record is then moved to the
    // unselected record 2, so only selected records print, in the order chosen.
    for (int row : {0, 2, 3}) {
        main()->setRecNo(row + 1);
        chosen << field("MB002").asString();
        screen->gdHead->SelectRecord();
    }
    main()->setRecNo(2);
    screen->miBBPrintClick(screen);
    EXPECT_EQ(screen->prints, 3);
    EXPECT_EQ(screen->printedKeys, chosen);
    EXPECT_TRUE(screen->gdHead->SelectedList().isEmpty());
}

TEST_F(SingleFormTest, ForbiddenPagesDoNotOpen)
{
    screen->ShowBrowsePage();
    screen->SetRights(screen->Rights() | quint64(1) << 16);  // forbids page 1
    screen->ShowPage(1);
    EXPECT_EQ(screen->pgHead->ActivePage(), screen->tbsBrowse);
    // Page 0 stays allowed and opens tbsHead1.
    screen->ShowPage(0);
    EXPECT_EQ(screen->pgHead->ActivePage(), screen->tbsHead1);
}

TEST_F(SingleFormTest, RunTimeButtonsFollowTheLastSeparator)
{
    const QList<QAction*> actions = screen->ToolBar1->actions();
    // ToolButton6 marks the separator; the colour and calculator buttons must be the next two
    // actions after it.
    const qsizetype separator = actions.indexOf(screen->ToolButton6);
    ASSERT_GE(separator, 0);
    ASSERT_GT(actions.size(), separator + 2);
    EXPECT_EQ(screen->ToolBar1->widgetForAction(actions[separator + 1]), screen->ColorButton());
    EXPECT_EQ(screen->ToolBar1->widgetForAction(actions[separator + 2]), screen->CalcButton());
    // The tooltips are expected only after showing. The colour filter stays hidden without colour
    // management, while the calculator stays visible.
    screen->show();
    EXPECT_EQ(s(screen->CalcButton()->toolTip()), "计算器");
    EXPECT_EQ(s(screen->ColorButton()->toolTip()), "颜色筛选");
    EXPECT_FALSE(actions[separator + 1]->isVisible()) << "no colour management, no colour filter";
    EXPECT_TRUE(actions[separator + 2]->isVisible());
}

TEST_F(SingleFormTest, OptionsDialogDecidesKeepOnAddAndFocusPageOne)
{
    screen->miOptionsClick(screen);  // cancelled: nothing changes
    EXPECT_TRUE(screen->EditingFlow().keepOnAdd);
    EXPECT_TRUE(dm->MoneyThousand());
    // The callback checks the dialog type, clears three boxes, presses OK and returns the dialog's
    // modal result as the answer.
    presenter->onModal([](QWidget* window) {
        auto* dialog = qobject_cast<TfrmOptions*>(window);
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return int(qx::mrCancel);
        dialog->show();
        dialog->chkKeepOnAdd->SetChecked(false);
        dialog->chkFocusPageOne->SetChecked(false);
        dialog->chkMoneyThousand->SetChecked(false);
        dialog->btnOK->click();
        return dialog->ModalResult();
    });
    screen->miOptionsClick(screen);
    EXPECT_FALSE(screen->EditingFlow().keepOnAdd);
    EXPECT_FALSE(screen->EditingFlow().focusPageOne);
    EXPECT_FALSE(dm->MoneyThousand()) << "the number formats apply at once";
    // MoneyAutoZero was not touched in the dialog and stays true.
    EXPECT_TRUE(dm->MoneyAutoZero());
}

TEST_F(SingleFormTest, PlainExportWritesTheBrowseSetIntoTheUsersFolder)
{
    EXPECT_TRUE(screen->miTable2Excel2->isEnabled());
    // The installation's export folder; the user's own is made on demand.
    QDir().mkpath(datatest::hostInstallation().clientPath + QStringLiteral("c_data"));
    const QDir folder(datatest::hostInstallation().clientPath + QStringLiteral("c_data/ADMIN"));
    const qsizetype before = folder.exists() ? folder.entryList(QDir::Files).size() : 0;
    // The prompt to open the exported document is answered No, so the export just writes one more
    // file.
    presenter->answer(qx::mrNo);  // do not open the document
    screen->miTable2Excel2->trigger();
    EXPECT_EQ(folder.entryList(QDir::Files).size(), before + 1) << s(presenter->messageTexts().join('\n'));
}

TEST_F(SingleFormTest, QueryOpensTheBrowseSetOrTellsWhyNot)
{
    // With SYS151 set to "200", the query's default top rows is expected to be 200. The first
    // DoQuery gets no request and changes nothing.
    screen->Brokers()->SetSysValue(QStringLiteral("SYS151"), QStringLiteral("200"));
    screen->ShowRecordPage();
    screen->DoQuery();  // cancelled: nothing changes
    EXPECT_EQ(screen->queryDefaultTopRows, 200);
    const int all = main()->recordCount();

    // The request holds a condition, MB002 and 50. The demo data has two rows with MB001='5A', and
    // the browse page is shown with no message.
    screen->queryAnswer = TfrmSingle::TQueryRequest{QStringLiteral("MB001='5A'"), QStringLiteral("MB002"), 50};
    screen->DoQuery();
    EXPECT_EQ(main()->recordCount(), 2);
    EXPECT_EQ(s(screen->BrowseQuery().condition), "MB001='5A'");
    EXPECT_EQ(screen->pgHead->ActivePage(), screen->tbsBrowse);
    EXPECT_TRUE(takeMessageIds().isEmpty());

    screen->queryAnswer = TfrmSingle::TQueryRequest{QStringLiteral("NO_SUCH_COLUMN='1'"), QString(), 50};
    // An unknown column makes ApplyQueryRequest return false and show W000001.
    EXPECT_FALSE(screen->ApplyQueryRequest(*screen->queryAnswer));
    EXPECT_EQ(takeMessageIds(), QStringList({"W000001"})) << "a refused condition is told";

    // The condition "1=1" with 0 brings back the whole set.
    screen->queryAnswer = TfrmSingle::TQueryRequest{QStringLiteral("1=1"), QString(), 0};
    screen->DoQuery();
    EXPECT_EQ(main()->recordCount(), all);
}

// A query that fails while the server cannot give the warning's text either
// (its message table went with the rest) is told once: the reason the
// warning could not be shown, by the barrier that ends the command.
TEST_F(SingleFormTest, AFailedQueryWhoseWarningCannotBeReadIsToldOnce)
{
    const QString unreadable = QStringLiteral("SimpleSql: no such table: QRXMG");
    // While it is set, every message text fails, the warning's own text included. It is cleared
    // right after the guarded call, so nothing later fails.
    standIns.messageTableError = unreadable;
    qx::runGuarded(QStringLiteral("query"), [this] {
        screen->ApplyQueryRequest({QStringLiteral("NO_SUCH_COLUMN='1'"), QString(), 50});
    });
    standIns.messageTableError.clear();
    const QStringList told = presenter->messageTexts();
    // Exactly one message is told, and it holds the unreadable-table text.
    EXPECT_EQ(told.filter(unreadable).size(), 1) << s(told.join('\n'));
    EXPECT_EQ(told.size(), 1) << s(told.join('\n'));
    EXPECT_EQ(screen->pgHead->ActivePage(), screen->tbsBrowse);
}

TEST_F(SingleFormTest, EnterInAMemoBreaksTheLineAndInTheGridOpensTheRecord)
{
    // A plain memo placed on the first record page, so it takes Return during an add.
    auto* memo = new QPlainTextEdit(screen->tbsHead1);
    memo->setGeometry(300, 10, 200, 60);
    showActive();
    ASSERT_TRUE(screen->DoAdd(true));
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("ab"));
    // Inside the memo, Return breaks the line and focus stays on the memo instead of moving on.
    key(Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("cd"));
    EXPECT_EQ(s(memo->toPlainText()), "ab\ncd");
    EXPECT_EQ(memo, QApplication::focusWidget());
    screen->DoCancel(false);

    screen->ShowBrowsePage();
    screen->gdHead->setFocus();
    // On the grid, Return opens the first record page.
    key(Qt::Key_Return);
    EXPECT_EQ(screen->pgHead->ActivePage(), screen->tbsHead1);
}

// A record appended and given up straight on the dataset, then the screen
// freed: nothing of the given-up record outlives it.
TEST_F(SingleFormTest, AppendedAndCancelledRecordLeavesTheScreenFreeable)
{
    const int before = main()->recordCount();
    // The append and cancel go straight to the dataset, so the record count comes back to its
    // value before.
    main()->append();
    main()->cancel();
    EXPECT_EQ(main()->recordCount(), before);
    qx::freeComponent(screen.data());
    // The QPointer turns null on the free, so TearDown skips a second free.
    EXPECT_TRUE(screen.isNull());
}

// Outside a Chinese system the form's writable combo boxes of the main
// dataset must be chosen before saving; the user-field page's are left free.
TEST_F(SingleFormTest, ComboBoxesAreRequiredOutsideChineseSystems)
{
    // A writable combo box bound to MB048 of dsMain, owned by the screen; cboUDF01 is the
    // user-field page's combo box, found by name.
    auto* mode = new qx::DBComboBox(screen);
    mode->setObjectName(QStringLiteral("cboMB048"));
    qx::setOwner(mode, screen);
    mode->SetDataSource(dm->dsMain);
    mode->SetDataField(QStringLiteral("MB048"));
    auto* userField = qobject_cast<qx::DBComboBox*>(qx::findComponent(screen, QStringLiteral("cboUDF01")));
    ASSERT_NE(userField, nullptr);
    userField->show();
    const QString before = screen->RequiredFields();
    ASSERT_FALSE(before.contains(QLatin1String("MB048")));

    // With the screen's own converter nothing is added, so the required fields stay as they were.
    screen->RequireComboFields();  // a Chinese system: nothing more
    EXPECT_EQ(screen->RequiredFields(), before);

    TCodePageSettings english;
    // Code page 437 for both the system and the UI; with this converter MB048 becomes required but
    // UDF01 does not.
    english.SystemCodePage = english.UICodePage = QStringLiteral("437");
    screen->QxConverter = new TCodeConverter(english, screen);
    screen->RequireComboFields();
    EXPECT_TRUE(screen->RequiredFields().contains(QLatin1String("MB048"))) << screen->RequiredFields().toStdString();
    EXPECT_FALSE(screen->RequiredFields().contains(QLatin1String("UDF01"))) << screen->RequiredFields().toStdString();
    // A read-only combo box is no choice to make.
    screen->SetRequiredFields(before);
    mode->SetReadOnly(true);
    screen->RequireComboFields();
    EXPECT_EQ(screen->RequiredFields(), before);
}
