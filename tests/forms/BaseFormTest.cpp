// The base form on a small test screen over the demo database: designed
// components, command enabling by state, rights and mask, record-level
// rights, the add/change/delete/cancel/close flows with their messages,
// required fields, field rights, and a rendered picture of the screen.

#include "BaseFormFixture.h"

#include "controls/ExtPage.h"
#include "controls/FDBGrid.h"
#include "forms/framework/BaseImages.h"
#include "platform/core/Abort.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBEdit.h"
#include "settings/Brokers.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include "controls/StatusBar.h"

using qx::ClientDataSet;

namespace {

std::string s(const QString& text)
{
    return text.toStdString();
}

// Reads one value through the direct connection, past the screen's datasets, so the checks see
// what actually reached the database.
QString dbText(datatest::DemoDatabase& db, const QString& sql)
{
    return db.direct().selectValue(sql).toString();
}

// ---------------------------------------------------------------- components

struct MenuItemCase {
    const char* name;
    const char* caption;
    QKeySequence shortcut;
};

TEST_F(BaseFormTest, MenuItemsCarryTheirCaptionsAndShortcuts)
{
    openScreen("ADMIN", fullPowerData());
    const MenuItemCase items[] = {
        {"miAdd", "新增(&A)", QKeySequence(Qt::Key_F5)},
        {"miQuery", "查询(&Q)", QKeySequence(Qt::Key_F6)},
        {"miEdit", "更改(&E)", QKeySequence(Qt::Key_F7)},
        {"miDelete", "删除(&D)", QKeySequence(Qt::Key_F8)},
        {"miViewItem", "查看文档(&V)", QKeySequence(Qt::Key_F10)},
        {"miFirst", "第一个(&F)", QKeySequence(Qt::CTRL | Qt::Key_H)},
        {"miPrior", "上一个(&P)", QKeySequence()},
        {"miNext", "下一个(&N)", QKeySequence()},
        {"miLast", "最后一个(&L)", QKeySequence(Qt::CTRL | Qt::Key_E)},
        {"NG", "保存视图(&G)", QKeySequence()},
        {"miToolBar", "工具栏(&S)", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"miManager", "管理字段(&M)", QKeySequence(Qt::CTRL | Qt::Key_M)},
        {"mnSearch", "快速定位(&F)", QKeySequence(Qt::CTRL | Qt::Key_F)},
        {"miExit", "退出(&X)", QKeySequence()},
    };
    for (const MenuItemCase& c : items) {
        SCOPED_TRACE(c.name);
        // Each item is found by object name; a missing one stops only this case, with its name in
        // the trace.
        auto* item = qobject_cast<QAction*>(qx::findComponent(screen, c.name));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(s(item->text()), c.caption);
        EXPECT_EQ(item->shortcut(), c.shortcut);
        // Every listed item carries a Tag of 2000.
        EXPECT_EQ(item->property("Tag").toInt(), 2000);
    }
    EXPECT_EQ(s(screen->MenuItem1->title()), "资料(&D)");
    EXPECT_EQ(s(screen->MenuItem11->title()), "功能(&F)");
    EXPECT_EQ(s(screen->MenuItem16->title()), "退出(&X)");
    EXPECT_TRUE(screen->miToolBar->isChecked());
    EXPECT_FALSE(screen->miViewItem->isVisible());  // no item fields on this screen
    // The items of 资料 in order, separators included.
    QStringList order;
    for (QAction* a : screen->MenuItem1->actions()) order << a->objectName();
    EXPECT_EQ(s(order.join(',')), "miAdd,miQuery,miEdit,miDelete,miViewItem,shit,miFirst,miPrior,miNext,miLast,N9,NG");
}

struct ToolButtonCase {
    const char* name;
    const char* hint;
    int image;
};

TEST_F(BaseFormTest, ToolBarButtonsShowTheLibraryGlyphs)
{
    openScreen("ADMIN", fullPowerData());
    const ToolButtonCase buttons[] = {{"btnAdd", "新增", 0},     {"btnQuery", "查询", 1},  {"btnEdit", "更改", 2},
                                      {"btnDelete", "删除", 3},  {"btnPrint", "打印", 4},  {"btnFirst", "第一个", 5},
                                      {"btnPrior", "上一个", 6}, {"btnNext", "下一个", 7}, {"btnLast", "最后一个", 8},
                                      {"btnReFresh", "重取", 9}};
    QStringList toolOrder;
    // An action added for a widget has no object name of its own, so the widget's name is used;
    // ToolButton1 and ToolButton6 appear that way.
    for (QAction* a : screen->ToolBar1->actions())
        toolOrder << (a->objectName().isEmpty() ? screen->ToolBar1->widgetForAction(a)->objectName() : a->objectName());
    EXPECT_EQ(s(toolOrder.join(',')),
              "btnAdd,btnQuery,btnEdit,btnDelete,btnPrint,ToolButton1,btnFirst,btnPrior,btnNext,btnLast,btnReFresh,"
              "ToolButton6");
    for (const ToolButtonCase& c : buttons) {
        SCOPED_TRACE(c.name);
        auto* button = qobject_cast<QToolButton*>(qx::findComponent(screen, c.name));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(s(button->toolTip()), c.hint);
        EXPECT_EQ(button->size(), QSize(25, 25));
        // The glyph index given for each button is its index into the base image library;
        // BaseImage(12) below lies past the library and gives a null image.
        const QImage image = BaseImage(c.image);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(18, 18));
        // A real glyph: drawn pixels and a transparent key around them.
        int drawn = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) drawn += qAlpha(image.pixel(x, y)) != 0;
        EXPECT_GT(drawn, 10);
        // More than 10 drawn pixels and fewer than all 324 means the glyph has both drawn and
        // transparent pixels.
        EXPECT_LT(drawn, 18 * 18);
        EXPECT_FALSE(button->icon().isNull());
    }
    // Different commands, different pictures.
    EXPECT_NE(BaseImage(0), BaseImage(3));
    EXPECT_TRUE(BaseImage(12).isNull());
}

TEST_F(BaseFormTest, StatusPanelsShowStateLabelPositionAndCount)
{
    openScreen("ADMIN", fullPowerData());
    ASSERT_EQ(screen->Status->objectName(), "Status");
    EXPECT_EQ(s(screen->StatusText(0)), "浏览");
    EXPECT_EQ(s(screen->StatusText(2)), "单据笔数");
    // Panel 3 shows the position and the record count, "1/4" on the first of four records and
    // "4/4" after miLastClick.
    EXPECT_EQ(s(screen->StatusText(3)), "1/4");
    EXPECT_EQ(screen->StatusPanel(1)->minimumWidth(), 400);
    // There are only panels 0 to 4; asking for panel 5 gives nullptr rather than a panel.
    EXPECT_EQ(screen->StatusPanel(5), nullptr);
    screen->miLastClick(nullptr);
    EXPECT_EQ(s(screen->StatusText(3)), "4/4");
}

// ---------------------------------------------------------------- enabling

struct Enabled {
    bool add, query, edit, del, print, nav, exit;
};

Enabled enabledOf(const TBaseTestScreen& f)
{
    // Navigation is read from btnNext alone, and the other navigation buttons and items are
    // checked against it below.
    const Enabled e{f.btnAdd->isEnabled(),   f.btnQuery->isEnabled(), f.btnEdit->isEnabled(), f.btnDelete->isEnabled(),
                    f.btnPrint->isEnabled(), f.btnNext->isEnabled(),  f.miExit->isEnabled()};
    // Menu items follow their buttons.
    EXPECT_EQ(f.miAdd->isEnabled(), e.add);
    EXPECT_EQ(f.miQuery->isEnabled(), e.query);
    EXPECT_EQ(f.miEdit->isEnabled(), e.edit);
    EXPECT_EQ(f.miDelete->isEnabled(), e.del);
    for (QAction* a : {f.miFirst, f.miPrior, f.miNext, f.miLast}) EXPECT_EQ(a->isEnabled(), e.nav);
    for (QToolButton* b : {f.btnFirst, f.btnPrior, f.btnLast}) EXPECT_EQ(b->isEnabled(), e.nav);
    return e;
}

// The do-while(0) makes the macro one statement; the flags are in the order add, query, edit,
// delete, print, navigation, exit.
#define EXPECT_ENABLED(f, a, q, e, d, p, n, x) \
    do {                                       \
        const Enabled got = enabledOf(f);      \
        EXPECT_EQ(got.add, a);                 \
        EXPECT_EQ(got.query, q);               \
        EXPECT_EQ(got.edit, e);                \
        EXPECT_EQ(got.del, d);                 \
        EXPECT_EQ(got.print, p);               \
        EXPECT_EQ(got.nav, n);                 \
        EXPECT_EQ(got.exit, x);                \
    } while (0)

TEST_F(BaseFormTest, CommandsFollowTheFormState)
{
    openScreen("ADMIN", fullPowerData());
    EXPECT_ENABLED(*screen, true, true, true, true, true, true, true);
    ASSERT_TRUE(screen->DoEdit());
    EXPECT_EQ(screen->FormState(), fsChange);
    EXPECT_EQ(s(screen->StatusText(0)), "更改");
    EXPECT_ENABLED(*screen, false, false, false, false, false, false, false);
    ASSERT_TRUE(screen->DoCancel(false));
    EXPECT_ENABLED(*screen, true, true, true, true, true, true, true);
    ASSERT_TRUE(screen->DoAdd());
    EXPECT_EQ(s(screen->StatusText(0)), "新增");
    EXPECT_ENABLED(*screen, false, false, false, false, false, false, false);
    ASSERT_TRUE(screen->DoCancel(false));
    // The browse set was emptied for the new record: nothing to change.
    EXPECT_ENABLED(*screen, true, true, false, false, false, false, true);
}

TEST_F(BaseFormTest, HostMaskSwitchesCommandsOffWhateverTheRights)
{
    openScreen("ADMIN", fullPowerData());
    const struct {
        quint16 mask;
        Enabled expected;
    } cases[] = {{0x1F7, {true, true, true, false, true, true, true}},
                 {0x1FE, {false, true, true, true, true, true, true}},
                 {0x1FD, {true, true, false, true, true, true, true}},
                 {0x1FB, {true, false, true, true, true, true, true}},
                 {0x1EF, {true, true, true, true, false, true, true}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        screen->SetCommandMask(c.mask);
        // Setting a mask does not update the commands by itself; UpdateCommandStates must follow.
        screen->UpdateCommandStates();
        EXPECT_ENABLED(*screen, c.expected.add, c.expected.query, c.expected.edit, c.expected.del, c.expected.print,
                       c.expected.nav, c.expected.exit);
    }
}

TEST_F(BaseFormTest, RightsOfTheLoginGovernTheCommands)
{
    // Query, add and change; no delete, no print.
    openScreen("CLERK", "Y,N,N,NYNNNNYYYNNN,NNNNNNN,NNNNNNN");
    EXPECT_ENABLED(*screen, true, true, true, false, false, true, true);
    EXPECT_TRUE(screen->Permissions().CanQuery);
    EXPECT_TRUE(screen->Permissions().Amount1Full);
    EXPECT_TRUE(screen->Permissions().Amount2Full);
}

TEST_F(BaseFormTest, ExtraRightsSwitchNamedComponents)
{
    // The extra rights are name=Y/N pairs separated by ';'. miDelete=N turns off only the menu
    // item while btnDelete stays on, and the unknown noSuchThing is passed over without error.
    openScreen("ADMIN", fullPowerData(), {}, "btnPrint=N;miDelete=N;btnReFresh=Y;noSuchThing=N");
    EXPECT_FALSE(screen->btnPrint->isEnabled());
    EXPECT_FALSE(screen->miDelete->isEnabled());
    EXPECT_TRUE(screen->btnDelete->isEnabled());
    EXPECT_TRUE(screen->btnReFresh->isEnabled());
}

// ---------------------------------------------------------------- record-level rights

TEST_F(BaseFormTest, RecordLevelRightsSwitchPerRecord)
{
    // Own records: change (F3 position 2); records of the group: change
    // and delete (F4 positions 2, 3); records of others: nothing.
    openScreen("CLERK", "Y,N,Y,NYNNNYNNY,NYYNNNN,NNNNNNN", "'G02','G03'");
    // Each row names a record by its document type together with the edit, delete and print states
    // expected once it is located.
    const struct {
        const char* type;
        bool edit, del, print;
    } records[] = {{"5201", true, false, true},    // CLERK's own
                   {"5101", false, false, false},  // ADMIN, group G01: another user's
                   {"5301", true, false, true}};
    for (const auto& r : records) {
        SCOPED_TRACE(r.type);
        // The rights are worked out again on each located record, so the buttons change with the
        // record's owner.
        locate(r.type);
        EXPECT_EQ(screen->btnEdit->isEnabled(), r.edit);
        EXPECT_EQ(screen->btnDelete->isEnabled(), r.del);
        EXPECT_EQ(screen->btnPrint->isEnabled(), r.print);
    }
}

TEST_F(BaseFormTest, RecordOfTheUsersGroupTakesTheGroupRights)
{
    // G01 is listed: ADMIN's records count as the group's, whose change
    // right sits at position 2 of the group field and whose print right
    // at position 6.
    openScreen("CLERK", "Y,N,Y,NNNNNNNNY,NYNNNYN,NNNNNNN", "'G01','G02'");
    locate("5101");
    EXPECT_TRUE(screen->btnEdit->isEnabled());
    EXPECT_FALSE(screen->btnDelete->isEnabled());
    EXPECT_TRUE(screen->btnPrint->isEnabled());
    locate("5201");  // own: nothing granted for own records
    EXPECT_FALSE(screen->btnEdit->isEnabled());
    EXPECT_FALSE(screen->btnPrint->isEnabled());
}

// ---------------------------------------------------------------- keys and flows

TEST_F(BaseFormTest, F5AddsAndEscAsksBeforeDroppingTheNewRecord)
{
    openScreen("ADMIN", fullPowerData());
    showActive();
    // F5 reaches the screen only because showActive made it the active window.
    key(Qt::Key_F5);
    ASSERT_EQ(screen->FormState(), fsAdd);
    EXPECT_EQ(main()->state(), qx::dsInsert);
    main()->findField("MB002")->setAsString("7777");

    // The answer is queued before the key, since the confirmation is asked during the key press.
    presenter->answer(qx::mrCancel);
    key(Qt::Key_Escape);
    // Cancel at confirmation C000004 keeps the new record in progress; Ok drops it, returns to
    // browse, saves nothing and leaves the screen open.
    EXPECT_EQ(takeMessageIds(), QStringList{"C000004"});
    EXPECT_EQ(screen->FormState(), fsAdd);
    EXPECT_EQ(main()->state(), qx::dsInsert);

    presenter->answer(qx::mrOk);
    key(Qt::Key_Escape);
    EXPECT_EQ(takeMessageIds(), QStringList{"C000004"});
    EXPECT_EQ(screen->FormState(), fsBrowse);
    EXPECT_EQ(main()->state(), qx::dsBrowse);
    EXPECT_TRUE(screen->isVisible());
    EXPECT_EQ(s(dbText(db, "SELECT COUNT(*) FROM \"KPVMB\" WHERE \"MB002\" = '7777'")), "0");
}

TEST_F(BaseFormTest, F7ChangesStampsAndEscRestoresAfterConfirmation)
{
    openScreen("ADMIN", fullPowerData());
    locate("5102");
    showActive();
    key(Qt::Key_F7);
    ASSERT_EQ(screen->FormState(), fsChange);
    ASSERT_EQ(main()->state(), qx::dsEdit);
    // Changing stamps MODIFIER with the user as soon as the record goes into edit, before any
    // save.
    EXPECT_EQ(s(main()->findField("MODIFIER")->asString()), "ADMIN");  // stamped in state change
    main()->findField("MB019")->setAsString(QStringLiteral("改过"));

    presenter->answer(qx::mrOk);
    key(Qt::Key_Escape);
    EXPECT_EQ(takeMessageIds(), QStringList{"C000002"});
    EXPECT_EQ(screen->FormState(), fsBrowse);
    // After the confirmation the edited MB019 is back to the value stored in the database.
    EXPECT_EQ(s(main()->findField("MB019")->asString()), "委外入库汇总");
}

TEST_F(BaseFormTest, F8DeletesOnlyAfterConfirmation)
{
    openScreen("ADMIN", fullPowerData());
    locate("5102");
    showActive();
    presenter->answer(qx::mrCancel);
    key(Qt::Key_F8);
    // Cancel at C000001 leaves all 4 records; Ok deletes one and applies it at once, leaving no
    // pending change.
    EXPECT_EQ(takeMessageIds(), QStringList{"C000001"});
    EXPECT_EQ(main()->recordCount(), 4);

    presenter->answer(qx::mrOk);
    key(Qt::Key_F8);
    EXPECT_EQ(takeMessageIds(), QStringList{"C000001"});
    EXPECT_EQ(main()->recordCount(), 3);
    EXPECT_EQ(main()->changeCount(), 0);
    EXPECT_EQ(s(dbText(db, "SELECT COUNT(*) FROM \"KPVMB\" WHERE \"MB002\" = '5102'")), "0");
    EXPECT_EQ(screen->FormState(), fsBrowse);
}

TEST_F(BaseFormTest, FailedDeleteIsToldLoggedAndTheRecordStays)
{
    openScreen("ADMIN", fullPowerData());
    locate("5101");
    // Another user changed the record meanwhile: the server refuses.
    db.direct().runAffected("UPDATE \"KPVMB\" SET \"MB019\" = 'x', \"FLAG\" = 77 WHERE \"MB002\" = '5101'", {});
    // The log may already hold entries from earlier tests, so the count is taken first and the
    // check is for exactly one more.
    const int logged = datatest::hostInstallation().alertLog("BaseCF-484").size();
    EXPECT_FALSE(screen->DoDelete(false));
    EXPECT_EQ(takeMessageIds(), QStringList{"E000007"});
    EXPECT_EQ(datatest::hostInstallation().alertLog("BaseCF-484").size(), logged + 1);
    EXPECT_EQ(main()->recordCount(), 4);
    EXPECT_EQ(main()->changeCount(), 0);
    EXPECT_EQ(screen->FormState(), fsBrowse);
}

TEST_F(BaseFormTest, EscInBrowseClosesTheScreen)
{
    openScreen("ADMIN", fullPowerData());
    showActive();
    key(Qt::Key_Escape);
    // Processing events lets a deferred close and deletion run; the QPointer is null if the screen
    // was deleted, which counts as closed too.
    QApplication::processEvents();
    EXPECT_TRUE(takeMessageIds().isEmpty());
    EXPECT_TRUE(!screen || !screen->isVisible());
}

TEST_F(BaseFormTest, ClosingWhileChangingAsksToSave)
{
    openScreen("ADMIN", fullPowerData());
    locate("5201");
    ASSERT_TRUE(screen->DoEdit());
    main()->findField("MB019")->setAsString(QStringLiteral("新说明"));
    screen->show();

    presenter->answer(qx::mrCancel);
    screen->close();
    // Closing while changing asks D000002: Cancel keeps the screen open and in change, and Yes
    // saves once and closes.
    EXPECT_EQ(takeMessageIds(), QStringList{"D000002"});
    EXPECT_TRUE(screen->isVisible());
    EXPECT_EQ(screen->FormState(), fsChange);

    int saved = 0;
    // saveCounter lets the test count the saves made during the close.
    screen->saveCounter = &saved;
    presenter->answer(qx::mrYes);
    screen->close();
    EXPECT_EQ(takeMessageIds(), QStringList{"D000002"});
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(s(dbText(db, "SELECT \"MB019\" FROM \"KPVMB\" WHERE \"MB002\" = '5201'")), "新说明");
}

TEST_F(BaseFormTest, ClosingWhileAddingAndAnsweringNoDropsTheRecord)
{
    openScreen("ADMIN", fullPowerData());
    ASSERT_TRUE(screen->DoAdd());
    main()->findField("MB002")->setAsString("8888");
    screen->show();
    presenter->answer(qx::mrNo);
    screen->close();
    // Closing while adding asks D000001 instead, and No drops the new record without saving.
    EXPECT_EQ(takeMessageIds(), QStringList{"D000001"});
    EXPECT_EQ(s(dbText(db, "SELECT COUNT(*) FROM \"KPVMB\" WHERE \"MB002\" = '8888'")), "0");
    EXPECT_TRUE(!screen || !screen->isVisible());
}

TEST_F(BaseFormTest, F12WithAnEmptyRequiredFieldShowsItsPageAndFocusesIt)
{
    openScreen("ADMIN", fullPowerData());
    screen->SetRequiredFields("cdsMain:MB003;cdsMain:MB019,MB003");
    // Repeated lists for the same dataset are merged and duplicates dropped:
    // "cdsMain:MB003;cdsMain:MB019,MB003" gives "cdsMain:MB003,MB019".
    EXPECT_EQ(s(screen->RequiredFields()), "cdsMain:MB003,MB019");
    locate("5101");
    showActive();
    screen->pcMain->setCurrentWidget(screen->tbsHead1);
    screen->edMB002->setFocus();
    key(Qt::Key_F7);
    main()->findField("MB019")->setAsString("");
    key(Qt::Key_F12);
    // The texts are read before takeMessageIds, which clears them.
    const QStringList texts = presenter->messageTexts();
    ASSERT_EQ(takeMessageIds(), QStringList{"E000003"});
    EXPECT_TRUE(texts.first().contains(main()->findField("MB019")->displayLabel()));
    // The empty field's page is brought to the front and its control focused, while the record
    // stays in edit for the user to fill it in.
    EXPECT_EQ(screen->pcMain->currentWidget(), screen->tbsHead2);
    EXPECT_EQ(QApplication::focusWidget(), screen->edMB019);
    EXPECT_EQ(screen->FormState(), fsChange);
    EXPECT_EQ(main()->state(), qx::dsEdit);

    main()->findField("MB019")->setAsString(QStringLiteral("补上"));
    key(Qt::Key_F12);
    EXPECT_TRUE(takeMessageIds().isEmpty());
    EXPECT_EQ(screen->FormState(), fsBrowse);
    EXPECT_EQ(s(dbText(db, "SELECT \"MB019\" FROM \"KPVMB\" WHERE \"MB002\" = '5101'")), "补上");
}

TEST_F(BaseFormTest, RequiredFieldsAreNotCheckedInBrowse)
{
    openScreen("ADMIN", fullPowerData());
    screen->SetRequiredFields("cdsMain:MB019");
    locate("5101");
    main()->findField("MB019");
    // In browse the check passes without looking at the fields and shows no message.
    EXPECT_TRUE(screen->CheckRequiredFields(main()));
    EXPECT_TRUE(takeMessageIds().isEmpty());
}

// ---------------------------------------------------------------- navigation and switches

TEST_F(BaseFormTest, NavigationCommandsMoveOverTheMainDataset)
{
    openScreen("ADMIN", fullPowerData());
    screen->miLastClick(nullptr);
    EXPECT_EQ(main()->recNo(), 4);
    screen->miNextClick(nullptr);
    // Next on the last record moves past it and sets eof; Prior on the first record stays at
    // record 1.
    EXPECT_TRUE(main()->eof());
    screen->miFirstClick(nullptr);
    EXPECT_EQ(main()->recNo(), 1);
    screen->miPriorClick(nullptr);
    EXPECT_EQ(main()->recNo(), 1);
    screen->miNextClick(nullptr);
    EXPECT_EQ(main()->recNo(), 2);
}

TEST_F(BaseFormTest, NavigationShortcutsReachTheFirstAndLastRecord)
{
    openScreen("ADMIN", fullPowerData());
    showActive();
    // Ctrl+E and Ctrl+H are the shortcuts of miLast and miFirst.
    key(Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(main()->recNo(), 4);
    EXPECT_EQ(s(screen->StatusText(3)), "4/4");
    key(Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(main()->recNo(), 1);
    // While changing, navigation is switched off and its keys do nothing.
    ASSERT_TRUE(screen->DoEdit());
    // Navigation is off while changing, so the key neither moves the record nor ends the edit.
    key(Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(main()->recNo(), 1);
    EXPECT_EQ(main()->state(), qx::dsEdit);
}

TEST_F(BaseFormTest, FieldManagerShowsAndHidesTheAuditFields)
{
    openScreen("ADMIN", fullPowerData());
    // The audit fields start hidden, so the first trigger of the checkable miManager shows CREATOR
    // and the second hides it again.
    dm->ShowAuditFields(false);
    qx::Field* creator = main()->findField("CREATOR");
    ASSERT_NE(creator, nullptr);
    screen->miManager->trigger();
    EXPECT_TRUE(screen->miManager->isChecked());
    EXPECT_TRUE(creator->isVisible());
    screen->miManager->trigger();
    EXPECT_FALSE(creator->isVisible());
}

TEST_F(BaseFormTest, ToolBarMenuItemShowsAndHidesTheToolBar)
{
    openScreen("ADMIN", fullPowerData());
    // The screen is shown first because a child widget reports isVisible() false while its window
    // is hidden.
    screen->show();
    screen->miToolBar->trigger();
    EXPECT_FALSE(screen->miToolBar->isChecked());
    EXPECT_FALSE(screen->ToolBar1->isVisible());
    screen->miToolBar->trigger();
    EXPECT_TRUE(screen->ToolBar1->isVisible());
}

TEST_F(BaseFormTest, CommandsWithoutTheirWindowAreDisabledWhateverTheRights)
{
    openScreen("ADMIN", fullPowerData());
    showActive();
    screen->offersQuery = false;
    screen->offersSearch = false;
    // Turning off offersQuery and offersSearch disables those commands even with full rights; only
    // UpdateCommandStates applies the change.
    screen->UpdateCommandStates();
    EXPECT_FALSE(screen->btnQuery->isEnabled());
    EXPECT_FALSE(screen->miQuery->isEnabled());
    EXPECT_FALSE(screen->mnSearch->isEnabled()) << "Ctrl+F reaches no dialog";
    EXPECT_TRUE(screen->btnAdd->isEnabled()) << "the other commands follow the rights";
    screen->pcMain->setCurrentWidget(screen->tbsGrid);
    screen->gdHead->setFocus();
    // Clicking the 功能 menu re-evaluates quick locate, and it stays off even with a grid focused.
    screen->MenuItem11Click(nullptr);
    EXPECT_FALSE(screen->mnSearch->isEnabled());
}

TEST_F(BaseFormTest, QuickLocateIsOfferedOnlyInAGrid)
{
    openScreen("ADMIN", fullPowerData());
    showActive();
    screen->pcMain->setCurrentWidget(screen->tbsHead1);
    screen->edMB002->setFocus();
    // Quick locate is worked out when the 功能 menu is clicked, and is on only when the focus is in
    // a grid.
    screen->MenuItem11Click(nullptr);
    EXPECT_FALSE(screen->mnSearch->isEnabled());
    screen->pcMain->setCurrentWidget(screen->tbsGrid);
    screen->gdHead->setFocus();
    screen->MenuItem11Click(nullptr);
    EXPECT_TRUE(screen->mnSearch->isEnabled());

    bool allow = true;
    // An empty search value is refused through allow, with a message; a failed search names the
    // value sought. Both come as E000032.
    screen->qxSearchDialog1BeforeSearch(nullptr, QString(), allow);
    EXPECT_FALSE(allow);
    screen->qxSearchDialog1AfterSearch(nullptr, "ZZ", false);
    const QStringList texts = presenter->messageTexts();
    EXPECT_EQ(takeMessageIds(), (QStringList{"E000032", "E000032"}));
    EXPECT_TRUE(texts[0].contains(QStringLiteral("查找的值不可为空。")));
    EXPECT_TRUE(texts[1].contains(QStringLiteral("\"ZZ\"没有找到")));
}

// ---------------------------------------------------------------- field rights

TEST_F(BaseFormTest, AmountRightsMakeFieldsReadOnlyOrDisabled)
{
    // Position 7 "R": first amount group read-only; position 8 "N": the
    // second amount group neither full nor read-only.
    openScreen("ADMIN", "Y,N,N,YYYYYYRNYYYY,YYYYYYY,YYYYYYY");
    TGovernedFields governed;
    governed.amount1 = "cdsMain:MB006";
    governed.amount2 = "cdsMain:MB019";
    // Amount group 1 (MB006) is read-only under the rights above, and amount group 2 (MB019) has
    // no right at all.
    screen->SetGovernedFields(governed);
    screen->ApplyFieldRights();
    EXPECT_TRUE(main()->findField("MB006")->isReadOnly());
    EXPECT_TRUE(screen->edMB006->ReadOnly());
    EXPECT_EQ(screen->edMB006->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(main()->findField("MB019")->isVisible());
    EXPECT_TRUE(screen->edMB019->DataField().isEmpty());
    // Without the right, the field is hidden and its control is unbound from the field and
    // disabled, not merely made read-only.
    EXPECT_FALSE(screen->edMB019->isEnabled());
    // Look-ups are refused on the read-only control.
    quint16 key = TfrmRadical::VK_F2;
    // F2 on a read-only control aborts with EAbort and clears the key so no look-up opens.
    EXPECT_THROW(screen->DoF2Key(key, screen->edMB006), qx::EAbort);
    EXPECT_EQ(key, 0);
}

TEST_F(BaseFormTest, AmountFieldsTheProgramNamesAreGovernedAlike)
{
    openScreen("ADMIN", "Y,N,N,YYYYYYRNYYYY,YYYYYYY,YYYYYYY");
    screen->Brokers()->SetSysValue("M11_AMOUNT1", "MB006");
    // The blanks around MB019 do not stop it from matching the field.
    screen->Brokers()->SetSysValue("M11_AMOUNT2", " MB019 ");
    screen->ApplyFieldRights();
    EXPECT_TRUE(main()->findField("MB006")->isReadOnly());
    EXPECT_TRUE(screen->edMB006->ReadOnly());
    EXPECT_FALSE(main()->findField("MB019")->isVisible());
    EXPECT_FALSE(screen->edMB019->isEnabled());
    // MB007 is named by neither setting, so the rights leave it writable.
    EXPECT_FALSE(main()->findField("MB007")->isReadOnly());
}

TEST_F(BaseFormTest, FullAmountRightsLeaveTheNamedFieldsAlone)
{
    openScreen("ADMIN", fullPowerData());
    screen->Brokers()->SetSysValue("M11_AMOUNT1", "MB006");
    screen->Brokers()->SetSysValue("M11_AMOUNT2", "MB019");
    screen->ApplyFieldRights();
    EXPECT_FALSE(main()->findField("MB006")->isReadOnly());
    EXPECT_TRUE(main()->findField("MB019")->isVisible());
    EXPECT_TRUE(screen->edMB019->isEnabled());
}

TEST_F(BaseFormTest, SystemSettingDisablesTheSettingFields)
{
    openScreen("ADMIN", fullPowerData());
    TGovernedFields governed;
    governed.setting1 = "cdsMain:MB006";
    governed.setting2 = "cdsMain:MB019";
    screen->SetGovernedFields(governed);
    // With SYS024 set to "2", the second setting field is hidden and its control disabled, while
    // the first keeps both.
    screen->Brokers()->SetSysValue("SYS024", "2");
    screen->ApplyFieldRights();
    EXPECT_TRUE(main()->findField("MB006")->isVisible());
    EXPECT_FALSE(main()->findField("MB019")->isVisible());
    EXPECT_TRUE(screen->edMB006->isEnabled());
    EXPECT_FALSE(screen->edMB019->isEnabled());
    // No counter service: the user settings keep their defaults.
    EXPECT_TRUE(screen->EditingFlow().focusPageOne);
    EXPECT_TRUE(screen->EditingFlow().keepOnAdd);
}

TEST_F(BaseFormTest, DateComboHoldingOnlySeparatorsClearsItsField)
{
    openScreen("ADMIN", fullPowerData());
    qx::Field* date = main()->findField("MB019");
    ASSERT_NE(date, nullptr);
    date->setEditMask(dm->DateFieldEditMask());
    ASSERT_TRUE(screen->DoEdit());
    date->setAsString("20260101");
    auto* combo = new qx::DBEdit(screen->tbsHead1);
    combo->SetDataSource(dm->dsMain);
    combo->SetDataField("MB019");
    // The text holds only the edit mask's separators, so leaving the control must clear the field.
    combo->setText("    /  /  ");
    screen->DateFieldDBComboDlgExit(combo);
    EXPECT_TRUE(date->isNull() || date->asString().isEmpty());
    // A real date stays.
    date->setAsString("20260101");
    combo->setText("2026/01/01");
    screen->DateFieldDBComboDlgExit(combo);
    // A real date stays in the field, stored without the separators the control shows.
    EXPECT_EQ(s(date->asString()), "20260101");
}

// ---------------------------------------------------------------- picture

TEST_F(BaseFormTest, RendersTheScreenWithChineseTextToAPicture)
{
    openScreen("ADMIN", fullPowerData());
    QFont font(QStringLiteral("WenQuanYi Micro Hei"), 9);
    screen->setFont(font);
    screen->setWindowTitle(QStringLiteral("凭证设置(按单别)[DEMO]"));
    screen->show();
    QApplication::processEvents();
    // The interface font can draw the captions.
    const QFontMetrics metrics(screen->StatusPanel(0)->font());
    // The panel font must have a glyph for each status and command character, or the saved picture
    // would show empty boxes.
    for (const QChar c : QStringLiteral("浏览单据笔数新增"))
        EXPECT_TRUE(metrics.inFont(c)) << "no glyph for " << s(QString(c));

    const QImage picture = screen->grab().toImage();
    // The picture goes to an artefacts folder next to QX_BIN_DIR and is loaded back to check that
    // the saved file has the screen's size.
    const QString folder = qEnvironmentVariable("QX_BIN_DIR") + QStringLiteral("/../artefacts");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/BaseForm.png");
    ASSERT_TRUE(picture.save(file));
    const QImage saved(file);
    EXPECT_EQ(saved.size(), screen->size());

    // The status panel's "浏览" is drawn: its area holds dark text pixels.
    QLabel* panel = screen->StatusPanel(0);
    const QImage label = panel->grab().toImage();
    int dark = 0;
    for (int y = 0; y < label.height(); ++y)
        for (int x = 0; x < label.width(); ++x) dark += qGray(label.pixel(x, y)) < 100;
    EXPECT_GT(dark, 20);
}

}  // namespace
