// The colour conditions of the voucher screen: with colour management on,
// the browse grid paints the rows that meet a demo condition in its
// colours, read from a picture of the grid; without it, in its own.

#include "ScreenSession.h"

#include "platform/dataset/ClientDataSet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>

namespace {

// The demo conditions: a record without a credit account (5301) in red,
// bold; summary vouchers navy on light grey.
const QColor kSummaryBack(230, 230, 230);
// Backgrounds and dialog palettes are compared exactly, but painted text is compared through
// near(), because antialiasing blends the edges of glyphs into the background.
const QColor kSummaryText(0, 0, 128);
const QColor kRed(255, 0, 0);

// The tests always write their colour XML and the colour-management setting before the screen is
// opened, and then measure what the grid or the controls show.
class ScreenColors : public ScreenSession {
protected:
    void SetUp() override
    {
        ScreenSession::SetUp();
        // SetUp runs after construction, so this call reaches a subclass's codePage() override.
        // That lets the parameterised suite build each runtime in its own code page.
        prepareRuntime(codePage());
    }

    virtual QString codePage() const { return QStringLiteral("936"); }

    // The browse tab's page index is read from its published PageIndex rather than fixed in the
    // code. An ASSERT inside this void helper returns only from the helper, not from the test.
    void openBrowsePage()
    {
        openScreen();
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(control("pgHead")->setProperty("ActivePageIndex", published("tbsBrowse", "PageIndex")));
        processEvents();
    }

    void switchColourManagement(bool on)
    {
        // The single ? receives the setting's XML as a bound value. It is a per-user input setting
        // row for KPVI42, with IsColorManage set to True or False.
        execSql({{QStringLiteral("INSERT INTO QRXMV (COMPANY, MV001, MV002, MV003, MV004, CREATOR, "
                                 "CREATE_DATE, FLAG) VALUES ('DEMO', 'ADMIN', 'KPVI42', 'InputSettings003', "
                                 "?, 'ADMIN', '20260101120000000', 1)"),
                  {QStringLiteral("<InputSettings003><IsColorManage>%1</IsColorManage></InputSettings003>")
                       .arg(on ? "True" : "False")}}});
    }

    // gdHead is looked up by object name on each call, so it always follows the form that is
    // currently open.
    QTableView* grid() const { return qobject_cast<QTableView*>(control("gdHead")); }

    // The cell of document type `type` in a column.
    QRect cellOf(const QString& type, const QString& field = QStringLiteral("MB002")) const
    {
        // Rows are matched on the trimmed MB002 text, so padded codes still match. The first
        // matching row wins, and an empty QRect is returned when none matches, which the callers
        // report through isEmpty().
        const int typeColumn = browseColumnOf(QStringLiteral("MB002"));
        for (int r = 0; r < grid()->model()->rowCount(); ++r)
            if (grid()->model()->index(r, typeColumn).data().toString().trimmed() == type)
                return grid()->visualRect(grid()->model()->index(r, browseColumnOf(field)));
        return {};
    }

    // Holds the colours read from a grabbed picture of one grid cell.
    struct CellLook {
        // Sampled one pixel in from the shrunk cell's right edge, at mid-height, a spot the tests
        // expect to be free of text.
        QColor background;
        QColor text;  // the pixel of the cell farthest from its background
    };

    CellLook lookOf(const QString& type)
    {
        // Making the first row current before every grab keeps the focus and selection in the same
        // place for each measurement.
        grid()->setCurrentIndex(grid()->model()->index(0, 0));  // 5101 is the current row
        processEvents();
        // visualRect() returns viewport coordinates, so the viewport is grabbed rather than the
        // whole grid.
        const QImage picture = grid()->viewport()->grab().toImage();
        // Shrinks the cell by 1 pixel at the top and left and 3 at the right and bottom. For
        // example, a 100x20 cell at the origin keeps x 1..96 and y 1..16, so the background is
        // read at (95, 8).
        const QRect cell = cellOf(type).adjusted(1, 1, -3, -3);
        EXPECT_FALSE(cell.isEmpty()) << type.toStdString();
        CellLook look{picture.pixelColor(cell.right() - 1, cell.center().y()), {}};
        // Starting at -1 means even a cell of uniform colour yields a text colour, which then
        // equals its background.
        int farthest = -1;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                // This is the Manhattan distance over RGB, from 0 to 765. The strict > keeps the
                // first pixel in row-major order when two pixels tie.
                const int distance = std::abs(c.red() - look.background.red()) +
                                     std::abs(c.green() - look.background.green()) +
                                     std::abs(c.blue() - look.background.blue());
                if (distance > farthest) {
                    farthest = distance;
                    look.text = c;
                }
            }
        return look;
    }

    // How many pixels of a cell stand out from its background: the ink of
    // its text, more when the text is bold.
    int inkOf(const QString& type, const QString& field)
    {
        // Unlike lookOf, this leaves the current row as it is and grabs the grid as it stands.
        const QImage picture = grid()->viewport()->grab().toImage();
        const QRect cell = cellOf(type, field).adjusted(1, 1, -3, -3);
        EXPECT_FALSE(cell.isEmpty()) << type.toStdString();
        const QColor background = picture.pixelColor(cell.right() - 1, cell.center().y());
        int ink = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                // Each pixel whose distance exceeds 150 adds 1, since the bool converts to an int.
                // On white, black text (765) counts, grey (200,200,200) at 165 counts, and
                // (210,210,210) at 135 does not.
                ink += std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                           std::abs(c.blue() - background.blue()) >
                       150;
            }
        return ink;
    }

    static bool near(const QColor& a, const QColor& b)
    {
        // Each channel is checked on its own against a tolerance of 40. For example, (30,20,110)
        // is near navy (0,0,128) because its channel differences are 30, 20 and 18.
        return std::abs(a.red() - b.red()) <= 40 && std::abs(a.green() - b.green()) <= 40 &&
               std::abs(a.blue() - b.blue()) <= 40;
    }
};

// Calls near() unqualified, so it works only in tests of ScreenColors or its subclasses. On
// failure it prints both colours as #rrggbb.
#define EXPECT_NEAR_COLOR(actual, expected)                                                 \
    EXPECT_TRUE(near(actual, expected)) << (actual).name().toStdString() << " is not near " \
                                        << (expected).name().toStdString()

// The same colours whatever the interface code page.
class ScreenColorsByCodePage : public ScreenColors, public ::testing::WithParamInterface<const char*> {
protected:
    // Each value passed to INSTANTIATE_TEST_SUITE_P becomes the code page the runtime is prepared
    // in.
    QString codePage() const override { return QString::fromLatin1(GetParam()); }
};

TEST_P(ScreenColorsByCodePage, DemoRowsShowTheirConditionColours)
{
    switchColourManagement(true);
    openBrowsePage();
    // 5102 meets only the summary condition, so it must show the exact grey background with navy
    // text.
    const CellLook summary = lookOf(QStringLiteral("5102"));
    EXPECT_EQ(summary.background, kSummaryBack);
    EXPECT_NEAR_COLOR(summary.text, kSummaryText);
    // 5301 is a summary voucher too, but the first condition it meets wins.
    const CellLook noCredit = lookOf(QStringLiteral("5301"));
    // 5301's background must differ from both the summary grey and red, while its text is red.
    EXPECT_NE(noCredit.background, kSummaryBack);
    EXPECT_NE(noCredit.background, kRed);
    EXPECT_NEAR_COLOR(noCredit.text, kRed);
    // Both show voucher type 9102: the bold one with more ink.
    EXPECT_GT(inkOf(QStringLiteral("5301"), QStringLiteral("MB003")),
              inkOf(QStringLiteral("5102"), QStringLiteral("MB003")) * 11 / 10);
    // 5101 and 5201 meet no condition, so they keep the grid's black text and do not take the
    // summary grey.
    for (const char* plainType : {"5101", "5201"}) {
        SCOPED_TRACE(plainType);
        const CellLook plain = lookOf(QString::fromLatin1(plainType));
        EXPECT_NE(plain.background, kSummaryBack);
        EXPECT_NEAR_COLOR(plain.text, QColor(Qt::black));
    }
    // The code page in the name gives each instantiation its own screenshot.
    saveScreenshot(QStringLiteral("colour-conditions-") + codePage());
}

// Both TEST_P tests of this suite run once for each of the three code pages.
INSTANTIATE_TEST_SUITE_P(CodePages, ScreenColorsByCodePage, ::testing::Values("936", "950", "437"));

TEST_F(ScreenColors, WithoutColourManagementTheGridKeepsItsColours)
{
    switchColourManagement(false);
    openBrowsePage();
    const CellLook summary = lookOf(QStringLiteral("5102"));
    // Only the text of 5301 is checked here, against plain black.
    const CellLook issue = lookOf(QStringLiteral("5301"));
    EXPECT_NE(summary.background, kSummaryBack);
    EXPECT_NEAR_COLOR(summary.text, QColor(Qt::black));
    EXPECT_NEAR_COLOR(issue.text, QColor(Qt::black));
}

TEST_F(ScreenColors, TextInTheBackgroundColourTakesTheContrast)
{
    // Red on red: the text is drawn in cyan.
    execSql({{QStringLiteral("UPDATE ADMNH SET NH003 = ? WHERE NH001 = 'KPVI42'"),
              {QStringLiteral("<colormanager><head><component name=\"gdHead\" enable=\"Y\">"
                              "<condition value=\"KPVMB.MB002 = '5201'\" colorx=\"255\" bkcolor=\"255\"/>"
                              "</component></head></colormanager>")}}});
    // The XML written above replaces the demo conditions with this single one, so no other row
    // should be coloured.
    switchColourManagement(true);
    openBrowsePage();
    const CellLook look = lookOf(QStringLiteral("5201"));
    EXPECT_EQ(look.background, kRed);
    EXPECT_NEAR_COLOR(look.text, QColor(0, 255, 255));
    // 5102 is no longer painted, because the replaced XML has dropped the summary condition.
    EXPECT_NE(lookOf(QStringLiteral("5102")).background, kRed);
}

TEST_F(ScreenColors, MalformedXmlLeavesTheGridUncoloured)
{
    // Truncated XML with no bound values, so the colour manager cannot parse it.
    execSql({{QStringLiteral("UPDATE ADMNH SET NH003 = '<colormanager><head>' WHERE NH001 = 'KPVI42'"), {}}});
    switchColourManagement(true);
    openBrowsePage();
    // Black text on 5201 shows that no condition was applied.
    EXPECT_NEAR_COLOR(lookOf(QStringLiteral("5201")).text, QColor(Qt::black));
    // The administrator's mistake is told, not swallowed.
    bool told = false;
    // Any one message with the text is enough, since told only ever moves from false to true.
    for (const qx::MessageRequest& message : presenter->messages())
        told = told || message.text.contains(QStringLiteral("颜色管理xml格式错误"));
    EXPECT_TRUE(told);
}

}  // namespace

// ---------------------------------------------------------------- the colour filter

class ScreenColorFilter : public ScreenColors {
protected:
    // The document types of the browse set's rows, compared as ordered lists, so the filter must
    // keep the browse order.
    QStringList types() const { return browseRows({QStringLiteral("MB002")}); }

    // Returns nullptr when pmColorCondition is not a QMenu or has no action of that object name.
    // The mnuColorN items are numbered from 0 in the order of the conditions.
    QAction* menuItem(const char* name) const
    {
        auto* menu = qobject_cast<QMenu*>(control("pmColorCondition"));
        return menu ? menu->findChild<QAction*>(QLatin1String(name)) : nullptr;
    }

    void choose(const char* item)
    {
        QAction* action = menuItem(item);
        ASSERT_NE(action, nullptr) << item;
        // trigger() runs the connected slots at once, and processEvents() then lets any work they
        // queued finish before the rows are read.
        action->trigger();
        processEvents();
    }

    QString filterLog() const { return alertLog(QStringLiteral("SingleCF-ColorFilter")); }
};

TEST_F(ScreenColorFilter, AMenuItemShowsOnlyTheRowsOfItsCondition)
{
    switchColourManagement(true);
    openBrowsePage();
    EXPECT_TRUE(control("FColorButton")->isVisible());
    // An ASSERT here means every later filter comparison starts from these four known rows.
    ASSERT_EQ(types(), QStringList({"5101", "5102", "5201", "5301"}));
    ASSERT_NE(menuItem("mnuColor1"), nullptr);
    EXPECT_EQ(menuItem("mnuColor0")->text(), QStringLiteral("无贷方科目"));
    EXPECT_EQ(menuItem("mnuColor1")->text(), QStringLiteral("汇总凭证"));
    choose("mnuColor0");
    EXPECT_EQ(types(), QStringList({"5301"}));
    // Another item replaces the choice rather than adding to it.
    choose("mnuColor1");
    // 5301 meets both conditions, so it stays in the list under the summary item too.
    EXPECT_EQ(types(), QStringList({"5102", "5301"}));
}

TEST_F(ScreenColorFilter, WithoutColourManagementThereIsNoColourButton)
{
    switchColourManagement(false);
    openBrowsePage();
    EXPECT_FALSE(control("FColorButton")->isVisible());
}

TEST_F(ScreenColorFilter, ARefusedConditionRestoresThePreviousList)
{
    // The first two conditions, one carrying a second statement after a semicolon and one ending
    // in a comment marker, must be refused. Only the third, plain condition must filter.
    execSql({{QStringLiteral("UPDATE ADMNH SET NH003 = ? WHERE NH001 = 'KPVI42'"),
              {QStringLiteral("<colormanager><head><component name=\"gdHead\" enable=\"Y\">"
                              "<condition value=\"KPVMB.MB001 = 'D2'; DELETE FROM KPVMB\" colorx=\"255\" "
                              "msg=\"bad\"/>"
                              "<condition value=\"KPVMB.MB048 = '2' -- \" colorx=\"255\" msg=\"comment\"/>"
                              "<condition value=\"KPVMB.MB048 = '2'\" colorx=\"255\" msg=\"good\"/>"
                              "</component></head></colormanager>")}}});
    switchColourManagement(true);
    openBrowsePage();
    // Applying the good condition first fixes the previous list that the refused items must leave
    // unchanged.
    choose("mnuColor2");
    ASSERT_EQ(types(), QStringList({"5102", "5301"}));
    for (const char* refused : {"mnuColor0", "mnuColor1"}) {
        SCOPED_TRACE(refused);
        choose(refused);
        EXPECT_EQ(types(), QStringList({"5102", "5301"}));
    }
    // Four rows, as at the start of the other filter test, shows the statement after the semicolon
    // did not run.
    EXPECT_EQ(sqlRows(QStringLiteral("SELECT COUNT(*) FROM KPVMB")), QStringList({"4"}));
    // At least two log entries, one per refused item; more are allowed because the log may hold
    // other lines.
    EXPECT_GE(filterLog().count(QStringLiteral("颜色筛选出错！！")), 2) << filterLog().toStdString();
    bool warned = false;
    // W 000001: the query failed.
    for (const qx::MessageRequest& message : presenter->messages())
        warned = warned || message.text.contains(QStringLiteral("查询失败"));
    EXPECT_TRUE(warned) << messageTexts().join('\n').toStdString();
    // E 000032 tells each refusal on the screen too.
    EXPECT_EQ(messageTexts().filter(QStringLiteral("颜色筛选出错！！")).size(), 2)
        << messageTexts().join('\n').toStdString();
}

TEST_P(ScreenColorsByCodePage, TheFilterDialogShowsTheCheckedConditions)
{
    switchColourManagement(true);
    openBrowsePage();
    QStringList captions;
    // The handler runs when the filter dialog is opened modally, and its return value becomes the
    // dialog's result.
    presenter->onModal([&](QWidget* dialog) {
        dialog->show();
        processEvents();
        auto* issue = dialog->findChild<QCheckBox*>(QStringLiteral("chkColor0"));
        auto* summary = dialog->findChild<QCheckBox*>(QStringLiteral("chkColor1"));
        EXPECT_EQ(dialog->findChild<QCheckBox*>(QStringLiteral("chkColor2")), nullptr);
        // When either check box is missing, captions stays empty, so the size check below fails.
        if (!summary || !issue) return int(qx::mrCancel);
        captions = {summary->text(), issue->text()};
        EXPECT_EQ(summary->palette().color(QPalette::Window), kSummaryBack);
        EXPECT_EQ(summary->palette().color(QPalette::WindowText), kSummaryText);
        EXPECT_EQ(issue->palette().color(QPalette::WindowText), kRed);
        issue->setChecked(true);
        saveScreenshot(QStringLiteral("colour-filter-") + codePage(), dialog);
        dialog->findChild<QAbstractButton*>(QStringLiteral("BBOK"))->click();
        // ModalResult is read after the BBOK click sets it and before the dialog closes.
        const int result = dialog->property("ModalResult").toInt();
        dialog->close();
        return result;
    });
    ASSERT_TRUE(control("FColorButton")->isEnabled());
    qobject_cast<QAbstractButton*>(control("FColorButton"))->click();
    processEvents();
    // value(size-1) gives an empty string when no modal window was opened, instead of reading out
    // of range.
    EXPECT_EQ(presenter->modalWindows().value(presenter->modalWindows().size() - 1), QStringLiteral("TColorQBEForm"));
    EXPECT_EQ(captions.size(), 2);
    // Checking only chkColor0 leaves 5301, the one row without a credit account.
    EXPECT_EQ(browseRows({QStringLiteral("MB002")}), QStringList({"5301"}));
}

// Controls named in the colour XML take the current record's colours; a
// button-face control keeps its background but takes the font colour.
TEST_F(ScreenColors, ControlsTakeTheCurrentRecordsColours)
{
    execSql({{QStringLiteral("UPDATE ADMNH SET NH003 = ? WHERE NH001 = 'KPVI42'"),
              {QStringLiteral("<colormanager><head>"
                              "<component name=\"edMB019\" enable=\"Y\">"
                              "<condition value=\"KPVMB.MB002 = '5102'\" colorx=\"16711680\" bkcolor=\"255\"/>"
                              "</component><component name=\"edMB006C\" enable=\"Y\">"
                              "<condition value=\"KPVMB.MB002 = '5102'\" colorx=\"16711680\" bkcolor=\"255\"/>"
                              "</component></head></colormanager>")}}});
    switchColourManagement(true);
    openScreen();
    ASSERT_NE(form, nullptr);
    QWidget* note = control("edMB019");
    QWidget* account = control("edMB006C");
    ASSERT_NE(note, nullptr);
    ASSERT_NE(account, nullptr);
    // The controls' own Base colours are taken before the current record moves, so they can be
    // compared after it returns.
    const QColor noteOwn = note->palette().color(QPalette::Active, QPalette::Base);
    const QColor accountOwn = account->palette().color(QPalette::Active, QPalette::Base);
    EXPECT_NE(noteOwn, kRed);

    mainData().setRecNo(2);  // 5102
    processEvents();
    ASSERT_EQ(fieldText("MB002"), "5102");
    EXPECT_EQ(note->palette().color(QPalette::Active, QPalette::Base), kRed);
    EXPECT_EQ(note->palette().color(QPalette::Active, QPalette::Text), QColor(0, 0, 255));
    // edMB006C keeps its own Base colour and takes only the condition's text colour.
    EXPECT_EQ(account->palette().color(QPalette::Active, QPalette::Base), accountOwn);
    EXPECT_EQ(account->palette().color(QPalette::Active, QPalette::Text), QColor(0, 0, 255));

    mainData().setRecNo(3);  // 5201 meets no condition: the own colours come back
    processEvents();
    EXPECT_EQ(note->palette().color(QPalette::Active, QPalette::Base), noteOwn);
    EXPECT_EQ(account->palette().color(QPalette::Active, QPalette::Base), accountOwn);
    EXPECT_NE(note->palette().color(QPalette::Active, QPalette::Text), QColor(0, 0, 255));
}

// Away from links, the grid's hint is the text of the row's colour condition.
TEST_F(ScreenColors, TheGridHintIsTheRowsConditionText)
{
    switchColourManagement(true);
    openBrowsePage();
    // Sends a mouse move at the cell centre, in viewport coordinates, then reads the grid's
    // toolTip property rather than a shown tooltip.
    const auto hintOver = [this](const QString& type) {
        const QPoint at = cellOf(type).center();
        QMouseEvent move(QEvent::MouseMove, at, grid()->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(grid()->viewport(), &move);
        return grid()->toolTip();
    };
    EXPECT_EQ(hintOver(QStringLiteral("5102")), QStringLiteral("汇总凭证"));
    EXPECT_EQ(hintOver(QStringLiteral("5301")), QStringLiteral("无贷方科目"));
    // 5101 meets no condition, so it gets an empty hint.
    EXPECT_EQ(hintOver(QStringLiteral("5101")), QString());
}
