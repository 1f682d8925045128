// Quick locate (Ctrl+F) on the voucher-setting screen over ten settings:
// the dialog as the person fills it in, the cursor where each search left
// it, the messages the screen shows.

#include "ScreenSession.h"

#include "platform/core/Component.h"
#include "platform/dataset/ClientDataSet.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <functional>

namespace {

// Row i (1 to 10) of the browse list: document type 60ii; rows 3 and 7
// carry "转账" in their note; row 6 is the only summary voucher.
QString noteOf(int row)
{
    // Only rows 3 and 7 spell "Memo" with a capital M, which the case-sensitive cases rely on; row
    // 3 gives "转账 Memo 03" and row 4 gives "普通 memo 04".
    return row == 3 || row == 7 ? QStringLiteral("转账 Memo %1").arg(row, 2, 10, QLatin1Char('0'))
                                : QStringLiteral("普通 memo %1").arg(row, 2, 10, QLatin1Char('0'));
}

// Each test starts here with ten settings in KPVMB, the browse page shown and the grid focused, so
// cursor moves and searches act on a known list.
class ScreenLocate : public ScreenSession {
protected:
    void SetUp() override
    {
        ScreenSession::SetUp();
        prepareRuntime(QStringLiteral("936"));
        // The seed copy of 5101 keeps all of that record's other columns for every inserted row,
        // and emptying KPVMB first leaves exactly the ten rows checked below.
        QList<QPair<QString, QVariantList>> statements = {
            {QStringLiteral("CREATE TEMP TABLE seed AS SELECT * FROM KPVMB WHERE MB002 = '5101'"), {}},
            {QStringLiteral("DELETE FROM KPVMB"), {}}};
        for (int row = 1; row <= 10; ++row) {
            // Each round rewrites the single seed row and then inserts a copy, so the UPDATE must
            // come first; round 6, for example, stores MB002 "6006" and MB048 "2".
            statements.append({QStringLiteral("UPDATE seed SET MB002 = ?, MB019 = ?, MB048 = ?"),
                               {QStringLiteral("60%1").arg(row, 2, 10, QLatin1Char('0')), noteOf(row),
                                row == 6 ? QStringLiteral("2") : QStringLiteral("1")}});
            statements.append({QStringLiteral("INSERT INTO KPVMB SELECT * FROM seed"), {}});
        }
        execSql(statements);
        openScreen();
        ASSERT_NE(form, nullptr);
        // The tests rely on record number i holding document type 60ii, so a recNo of 7 means the
        // row "6007".
        ASSERT_EQ(mainData().recordCount(), 10);
        // The browse page index is read from the published tbsBrowse page and set on pgHead, so
        // the grid is on the visible page before it takes the focus.
        const QVariant browsePage = published("tbsBrowse", "PageIndex");
        ASSERT_TRUE(control("pgHead")->setProperty("ActivePageIndex", browsePage));
        focusControl("gdHead");
    }

    void moveTo(int recNo)
    {
        // Processing events after the move lets the screen catch up with the new current record
        // before Ctrl+F is pressed.
        mainData().setRecNo(recNo);
        processEvents();
    }

    // Ctrl+F; `inDialog` works the dialog, which is then closed.
    void locate(const std::function<void(QWidget* dialog)>& inDialog)
    {
        // Clearing the presenter drops the messages and modal windows of earlier runs, so the
        // counts checked after each call cover this run only.
        presenter->clear();
        // The dialog of the last run took the active window and the focus.
        QApplication::setActiveWindow(form);
        focusControl("gdHead");
        // Whatever `inDialog` does, the dialog is closed and answers Cancel, so any cursor move
        // comes from the searches made inside it.
        presenter->onModal([this, inDialog](QWidget* dialog) {
            dialog->show();
            processEvents();
            inDialog(dialog);
            dialog->close();
            return int(qx::mrCancel);
        });
        press(Qt::Key_F, Qt::ControlModifier);
        // Exactly one modal window opened, and it is the search dialog.
        EXPECT_EQ(presenter->modalWindows(), QList<QString>{QStringLiteral("frmSearchDlg")});
    }

    // Picks the field entry by its shown label and fails the test if no entry has that label, then
    // types the search text into the edit part of cbbText.
    static void fill(QWidget* dialog, const QString& field, const QString& text)
    {
        auto* fields = dialog->findChild<QComboBox*>(QStringLiteral("cbbFields"));
        ASSERT_NE(fields, nullptr);
        const int entry = fields->findText(field);
        ASSERT_GE(entry, 0) << field.toStdString();
        fields->setCurrentIndex(entry);
        dialog->findChild<QComboBox*>(QStringLiteral("cbbText"))->setEditText(text);
    }
    static void click(QWidget* dialog, const char* button)
    {
        auto* target = dialog->findChild<QAbstractButton*>(QLatin1String(button));
        ASSERT_NE(target, nullptr) << button;
        target->click();
    }
    // setProperty returns true only for a declared property, so the assertion also fails when the
    // box has no Checked property.
    static void check(QWidget* dialog, const char* box)
    {
        QObject* target = dialog->findChild<QObject*>(QLatin1String(box));
        ASSERT_NE(target, nullptr) << box;
        ASSERT_TRUE(target->setProperty("Checked", true));
    }
    int recNo() const { return mainData().recNo(); }
};

// The label of the note column (MB019) as it appears in the field list.
const QString kNote = QStringLiteral("备注");

TEST_F(ScreenLocate, NextFindsTheRowsHoldingTheTextInTurnThenSaysNotFound)
{
    moveTo(1);
    QList<int> visited;
    locate([&](QWidget* dialog) {
        fill(dialog, kNote, QStringLiteral("转账"));
        // All three presses happen in one dialog, and each search starts after the current record.
        for (int i = 0; i < 3; ++i) {
            click(dialog, "btnNext");
            visited << recNo();
        }
    });
    EXPECT_EQ(presenter->modalWindows(), QList<QString>{QStringLiteral("frmSearchDlg")});
    EXPECT_EQ(visited, (QList<int>{3, 7, 7})) << "the third search finds nothing and stays";
    ASSERT_EQ(messageTexts().size(), 1);
    EXPECT_TRUE(messageTexts().first().contains(QStringLiteral("\"转账\"没有找到")))
        << messageTexts().first().toStdString();
    // The cursor stayed on record 7, whose document type is 6007.
    EXPECT_EQ(fieldText("MB002"), QStringLiteral("6007"));
}

TEST_F(ScreenLocate, BackwardsFromTheFirstRecordFindsNothingAndStays)
{
    moveTo(1);
    locate([&](QWidget* dialog) {
        fill(dialog, kNote, QStringLiteral("memo"));
        // Every note contains "memo", but searching backwards from record 1 finds no row before
        // it, so the cursor stays put and one not-found message appears.
        click(dialog, "rbBackward");
        click(dialog, "btnNext");
    });
    EXPECT_EQ(recNo(), 1);
    ASSERT_EQ(messageTexts().size(), 1);
    EXPECT_TRUE(messageTexts().first().contains(QStringLiteral("\"memo\"没有找到")));
}

TEST_F(ScreenLocate, FromTheBeginningFindsTheFirstRecordThenGoesOnFromTheCursor)
{
    moveTo(5);
    bool cursorAfterwards = false;
    locate([&](QWidget* dialog) {
        fill(dialog, kNote, QStringLiteral("memo 01"));
        // Only row 1 holds "memo 01". Searching from the beginning reaches it even though the
        // cursor is on record 5.
        click(dialog, "rbBeginning");
        click(dialog, "btnNext");
        // Read after the search: the origin choice has gone back to searching from the cursor.
        cursorAfterwards = dialog->findChild<QAbstractButton*>(QStringLiteral("rbCursor"))->isChecked();
    });
    EXPECT_EQ(recNo(), 1);
    EXPECT_TRUE(cursorAfterwards);
    EXPECT_TRUE(messageTexts().isEmpty());
}

TEST_F(ScreenLocate, WholeCellAndCaseDecideWhatMatches)
{
    const struct {
        const char* text;
        bool wholeCell;
        bool caseSensitive;
        int expected;  // record reached from record 1
    } cases[] = {
        {"MEMO", false, false, 2},         // any case: 普通 memo 02
        {"Memo", false, true, 3},          // this case only: 转账 Memo 03
        {"MEMO", false, true, 1},          // no such case: not found
        {"转账 Memo", true, false, 1},     // no cell is just that
        {"转账 memo 07", true, false, 7},  // the whole cell, any case
        {"转账 memo 07", true, true, 1},   // the whole cell, wrong case
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        moveTo(1);
        locate([&](QWidget* dialog) {
            fill(dialog, kNote, QString::fromUtf8(c.text));
            if (c.wholeCell) check(dialog, "chkWholeWords");
            if (c.caseSensitive) check(dialog, "chkCase");
            click(dialog, "btnNext");
        });
        EXPECT_EQ(recNo(), c.expected);
        EXPECT_EQ(messageTexts().size(), c.expected == 1 ? 1 : 0);
    }
}

TEST_F(ScreenLocate, ComboColumnsAreSearchedByTheirShownText)
{
    moveTo(1);
    locate([&](QWidget* dialog) {
        fill(dialog, QStringLiteral("凭证开立方式"), QStringLiteral("2"));
        check(dialog, "chkWholeWords");
        click(dialog, "btnNext");  // the stored code is not what the grid shows
    });
    EXPECT_EQ(recNo(), 1);
    // MB048 stores "2", but the grid shows "2:汇总". A whole-cell search for "2" stays on record 1,
    // while the shown text reaches record 6, the only summary voucher.
    locate([&](QWidget* dialog) {
        fill(dialog, QStringLiteral("凭证开立方式"), QStringLiteral("2:汇总"));
        check(dialog, "chkWholeWords");
        click(dialog, "btnNext");
    });
    EXPECT_EQ(recNo(), 6);
    EXPECT_EQ(fieldText("MB048"), QStringLiteral("2"));
}

TEST_F(ScreenLocate, ABlankTextIsRefusedWithOneMessageWhetherOrNotTheDialogShowsItsOwn)
{
    QObject* component = qx::findComponent(form, QStringLiteral("qxSearchDialog1"));
    ASSERT_NE(component, nullptr);
    // ShowMessages is set to false and then to true. Expecting one message in each round shows
    // that the refusal is never reported twice.
    for (const bool showMessages : {false, true}) {
        SCOPED_TRACE(showMessages);
        ASSERT_TRUE(component->setProperty("ShowMessages", showMessages));
        moveTo(4);
        locate([&](QWidget* dialog) {
            fill(dialog, kNote, QString());
            click(dialog, "btnNext");
        });
        EXPECT_EQ(recNo(), 4);
        ASSERT_EQ(messageTexts().size(), 1) << messageTexts().join('\n').toStdString();
        EXPECT_TRUE(messageTexts().first().contains(QStringLiteral("查找的值不可为空。")));
    }
}

TEST_F(ScreenLocate, AClosedDataSetIsAnErrorAndOpensNoDialog)
{
    mainData().close();
    processEvents();
    presenter->clear();
    // The search command is triggered directly with the dataset closed. The screen reports the
    // inactive dataset in a message and opens no modal window.
    auto* command = qobject_cast<QAction*>(qx::findComponent(form, QStringLiteral("mnSearch")));
    ASSERT_NE(command, nullptr);
    command->trigger();
    processEvents();
    EXPECT_TRUE(presenter->modalWindows().isEmpty());
    ASSERT_EQ(messageTexts().size(), 1);
    EXPECT_TRUE(messageTexts().first().contains(QStringLiteral("DataSource does not reference an active DataSet")))
        << messageTexts().first().toStdString();
}

// The dialog's texts come from the screen's language: the Chinese design,
// the traditional-Chinese and the English packages.
struct LocateTexts {
    // The code page passed to prepareRuntime and the expected captions of btnNext and of the
    // grpFields group.
    const char* codePage;
    const char* nextButton;
    const char* fieldGroup;
};

// Built on ScreenSession rather than ScreenLocate, so no rows are seeded and each parameter
// prepares its own runtime.
class ScreenLocateTexts : public ScreenSession, public ::testing::WithParamInterface<LocateTexts> {};

TEST_P(ScreenLocateTexts, DialogSpeaksTheScreensLanguage)
{
    prepareRuntime(QString::fromLatin1(GetParam().codePage));
    openScreen();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(control("pgHead")->setProperty("ActivePageIndex", published("tbsBrowse", "PageIndex")));
    focusControl("gdHead");
    QString next, group, picture;
    presenter->onModal([&](QWidget* dialog) {
        dialog->show();
        processEvents();
        next = dialog->findChild<QAbstractButton*>(QStringLiteral("btnNext"))->text();
        group = dialog->findChild<QWidget*>(QStringLiteral("grpFields"))->property("title").toString();
        picture = saveScreenshot(QStringLiteral("locate-%1").arg(QLatin1String(GetParam().codePage)), dialog);
        dialog->close();
        return int(qx::mrCancel);
    });
    press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(next, QString::fromUtf8(GetParam().nextButton));
    EXPECT_EQ(group, QString::fromUtf8(GetParam().fieldGroup));
    EXPECT_FALSE(QImage(picture).isNull()) << picture.toStdString();
}

// The name generator uses the code page, so the instances are named 936, 950 and 437.
INSTANTIATE_TEST_SUITE_P(CodePages, ScreenLocateTexts,
                         ::testing::Values(LocateTexts{"936", "下一个(&N)", "字段(&S)"},
                                           LocateTexts{"950", "下一個(&N)", "欄位(&S)"},
                                           LocateTexts{"437", "&Next", "&Field"}),
                         [](const auto& test) { return std::string(test.param.codePage); });

}  // namespace

// The person clicks the 信息浏览 tab while a tool button has the focus: the
// grid takes the keys, so Ctrl+F opens quick locate at once.
TEST_F(ScreenLocate, CtrlFWorksRightAfterTheBrowseTabIsClicked)
{
    auto* pages = qobject_cast<QTabWidget*>(control("pgHead"));
    ASSERT_NE(pages, nullptr);
    // The test starts on page 0 with btnAdd focused, so the mouse click on the browse tab is what
    // moves the page.
    pages->setCurrentIndex(0);
    focusControl("btnAdd");
    ASSERT_EQ(focused(), control("btnAdd"));
    QTabBar* tabs = pages->tabBar();
    const int browse = published("tbsBrowse", "PageIndex").toInt();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(browse).center());
    processEvents();
    ASSERT_EQ(pages->currentIndex(), browse);
    // This handler cancels without showing the dialog; only its opening and the lack of messages
    // are checked.
    presenter->onModal([](QWidget*) { return int(qx::mrCancel); });
    press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(presenter->modalWindows(), QList<QString>{QStringLiteral("frmSearchDlg")});
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join('\n').toStdString();
}

// The account names and the document type names share their labels: each
// entry of the field list says which column it searches.
TEST_F(ScreenLocate, EveryEntryOfTheFieldListTellsItsColumnApart)
{
    QStringList entries;
    locate([&](QWidget* dialog) {
        auto* fields = dialog->findChild<QComboBox*>(QStringLiteral("cbbFields"));
        ASSERT_NE(fields, nullptr);
        for (int i = 0; i < fields->count(); ++i) entries << fields->itemText(i);
    });
    ASSERT_FALSE(entries.isEmpty());
    // A set of the same size as the list means no two entries share a label.
    EXPECT_EQ(QSet<QString>(entries.begin(), entries.end()).size(), entries.size()) << entries.join('|').toStdString();
    // Each of these names must appear in the text of exactly one entry, matched as a substring.
    for (const char* field : {"MB006C", "MB007C", "MB008C", "MB009C", "MB012C", "MB002C", "MB003C"})
        EXPECT_EQ(entries.filter(QLatin1String(field)).size(), 1) << field << ": " << entries.join('|').toStdString();
    EXPECT_TRUE(entries.contains(kNote)) << "a label of its own stays as it is";
}
