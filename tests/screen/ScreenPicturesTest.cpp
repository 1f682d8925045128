// Pictures of the browse and the entry page in the three interface code
// pages, kept under the build folder as artefacts of the test run.

#include "ScreenSession.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableView>
#include <QTreeView>

namespace {

struct PictureCase {
    const char* codePage;
    const char* language;
    const char* mb002Caption;  // what the entry page shows in that language
    const char* mb021Caption;  // a caption taken from the field's label
    const char* stateText;     // status panel 0 while browsing
    const char* countLabel;    // status panel 2
};

class ScreenPictures : public ScreenSession, public ::testing::WithParamInterface<PictureCase> {};

// A picture with something drawn on it: more than one colour.
bool hasInk(const QString& file)
{
    const QImage image(file);
    if (image.isNull()) return false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            if (image.pixel(x, y) != first) return true;
    return false;
}

TEST_P(ScreenPictures, BrowseAndEntryPages)
{
    const PictureCase& c = GetParam();
    prepareRuntime(QString::fromLatin1(c.codePage));
    openScreen();
    EXPECT_EQ(caption("edMB002"), QString::fromUtf8(c.mb002Caption));
    EXPECT_EQ(caption("chkMB021"), QString::fromUtf8(c.mb021Caption));
    ASSERT_NE(statusPanel(0), nullptr);
    EXPECT_EQ(statusPanel(0)->text(), QString::fromUtf8(c.stateText));
    EXPECT_EQ(statusPanel(2)->text(), QString::fromUtf8(c.countLabel));
    // Every panel but the free one shows its whole text.
    for (int panel : {0, 2, 3, 4}) {
        const QLabel* label = statusPanel(panel);
        ASSERT_NE(label, nullptr) << "panel " << panel;
        EXPECT_GE(label->width(), label->sizeHint().width())
            << "panel " << panel << " cuts " << label->text().toStdString();
    }
    const QString browse = saveScreenshot(QStringLiteral("browse-%1").arg(c.language));
    EXPECT_TRUE(hasInk(browse)) << browse.toStdString();
    // The browse list, through the published page index of its tab.
    const QVariant browsePage = published("tbsBrowse", "PageIndex");
    ASSERT_TRUE(browsePage.isValid());
    ASSERT_TRUE(control("pgHead")->setProperty("ActivePageIndex", browsePage));
    processEvents();
    const QString list = saveScreenshot(QStringLiteral("list-%1").arg(c.language));
    EXPECT_TRUE(hasInk(list)) << list.toStdString();
    ASSERT_TRUE(control("pgHead")->setProperty("ActivePageIndex", 0));
    processEvents();
    press(Qt::Key_F5);
    const QString entry = saveScreenshot(QStringLiteral("entry-%1").arg(c.language));
    EXPECT_TRUE(hasInk(entry)) << entry.toStdString();
}

// The colour conditions' menu items and filter boxes show the
// administrator's texts: data like the grid's.
bool isColourConditionText(const QObject* owner)
{
    static const QRegularExpression conditionBox(QStringLiteral("^chkColor\\d+$"));
    return owner->objectName() == QLatin1String("pmColorCondition") ||
           conditionBox.match(owner->objectName()).hasMatch();
}

// Every interface text of the English screen: widgets' texts and hints,
// actions and menus, the grid's column titles. Data shown in edits and in
// the grid's cells is the data's, not the interface's.
QStringList chineseInterfaceTexts(QWidget* form)
{
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    QStringList found;
    const auto check = [&](const QObject* owner, const char* what, const QString& text) {
        if (text.contains(han)) found << owner->objectName() + QLatin1Char('.') + QLatin1String(what) + " = " + text;
    };
    // The caption ends in the company's name in brackets: that is data.
    check(form, "windowTitle", form->windowTitle().section(QLatin1Char('['), 0, 0));
    for (QWidget* widget : form->findChildren<QWidget*>()) {
        if (isColourConditionText(widget)) continue;
        check(widget, "toolTip", widget->toolTip());
        if (widget->isWindow()) check(widget, "windowTitle", widget->windowTitle());
        if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget)) continue;  // data
        if (widget->property("DataField").isValid()) continue;                               // data
        if (const auto* button = qobject_cast<QAbstractButton*>(widget)) check(widget, "text", button->text());
        if (const auto* label = qobject_cast<QLabel*>(widget)) check(widget, "text", label->text());
        if (const auto* box = qobject_cast<QGroupBox*>(widget)) check(widget, "title", box->title());
        if (const auto* tabs = qobject_cast<QTabBar*>(widget))
            for (int i = 0; i < tabs->count(); ++i) check(widget, "tab", tabs->tabText(i));
        if (const auto* tree = qobject_cast<QTreeView*>(widget); tree && tree->model() && !tree->isHeaderHidden())
            for (int c = 0; c < tree->model()->columnCount(); ++c)
                check(widget, "column", tree->model()->headerData(c, Qt::Horizontal).toString());
        if (const auto* view = qobject_cast<QTableView*>(widget); view && view->model())
            for (int c = 0; c < view->model()->columnCount(); ++c)
                check(widget, "column", view->model()->headerData(c, Qt::Horizontal).toString());
        for (const QAction* action : widget->actions()) {
            check(action, "text", action->text());
            check(action, "toolTip", action->toolTip());
        }
    }
    for (const QMenu* menu : form->findChildren<QMenu*>()) {
        check(menu, "title", menu->title());
        if (isColourConditionText(menu)) continue;
        for (const QAction* action : menu->actions()) check(action, "text", action->text());
    }
    found.removeDuplicates();
    return found;
}

TEST_F(ScreenPictures, TheEnglishScreenShowsNoChineseInterfaceText)
{
    prepareRuntime(QStringLiteral("437"));
    openScreen();
    const QStringList chinese = chineseInterfaceTexts(form);
    EXPECT_TRUE(chinese.isEmpty()) << chinese.join('\n').toStdString();
}

// Translated captions are shown whole: the browse grid's column titles and
// the voucher-creation buttons inside their group.
TEST_P(ScreenPictures, CaptionsAreShownWhole)
{
    prepareRuntime(QString::fromLatin1(GetParam().codePage));
    openScreen();
    auto* grid = qobject_cast<QTableView*>(control("gdHead"));
    ASSERT_NE(grid, nullptr);
    const QHeaderView* titles = grid->horizontalHeader();
    ASSERT_GT(grid->model()->columnCount(), 5);
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        const QString title = grid->model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_GT(titles->sectionSize(c), titles->fontMetrics().horizontalAdvance(title)) << title.toStdString();
    }
    QWidget* group = control("rgMB048");
    ASSERT_NE(group, nullptr);
    const QList<QAbstractButton*> buttons = group->findChildren<QAbstractButton*>();
    ASSERT_EQ(buttons.size(), 2);
    for (const QAbstractButton* button : buttons) {
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
        EXPECT_LE(button->geometry().right(), group->width()) << button->text().toStdString();
    }
}

// A truncated language package: the screen opens all the same, and the
// user and the alert log are told which file is wrong.
TEST_F(ScreenPictures, ABrokenLanguagePackageIsNamedAndTheScreenOpens)
{
    prepareRuntime(QStringLiteral("437"));
    const QString package = runtime.filePath(QStringLiteral("client/MultiLanguage/ENG/TfrmSingle.Lng"));
    QFile file(package);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(whole.left(whole.size() / 2));
    file.close();

    openScreen();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    const QString told = messageTexts().join('\n');
    EXPECT_TRUE(told.contains(QStringLiteral("TfrmSingle.Lng"))) << told.toStdString();
    QString log;
    const QDir logs(runtime.filePath(QStringLiteral("client/Log")));
    for (const QString& name : logs.entryList({QStringLiteral("Alert_LanguagePackage*")}, QDir::Files)) {
        QFile entry(logs.filePath(name));
        if (entry.open(QIODevice::ReadOnly)) log += QString::fromUtf8(entry.readAll());
    }
    EXPECT_TRUE(log.contains(QStringLiteral("TfrmSingle.Lng"))) << log.toStdString();
}

// The query dialog's two pages; in English no Chinese is left in them,
// the operators of the grid and of the free-text page included.
TEST_P(ScreenPictures, QueryDialogPages)
{
    const PictureCase& c = GetParam();
    prepareRuntime(QString::fromLatin1(c.codePage));
    openScreen();
    QStringList pictures, chinese;
    presenter->onModal([&](QWidget* window) {
        window->show();
        processEvents();
        pictures << saveScreenshot(QStringLiteral("query-general-%1").arg(c.language), window);
        QWidget* pages = window->findChild<QWidget*>(QStringLiteral("ExtPageControl1"));
        if (pages) pages->setProperty("ActivePageIndex", 1);
        processEvents();
        pictures << saveScreenshot(QStringLiteral("query-advanced-%1").arg(c.language), window);
        chinese = chineseInterfaceTexts(window);
        static const QRegularExpression han(QStringLiteral("\\p{Han}"));
        for (const QComboBox* box : window->findChildren<QComboBox*>(QStringLiteral("CbOperator")))
            for (int i = 0; i < box->count(); ++i)
                if (box->itemText(i).contains(han)) chinese << box->itemText(i);
        return int(qx::mrCancel);
    });
    press(Qt::Key_F6);
    ASSERT_EQ(pictures.size(), 2) << "the query dialog did not open";
    for (const QString& picture : pictures) EXPECT_TRUE(hasInk(picture)) << picture.toStdString();
    if (QLatin1String(c.language) == QLatin1String("ENG")) {
        EXPECT_TRUE(chinese.isEmpty()) << chinese.join('\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(CodePages, ScreenPictures,
                         ::testing::Values(PictureCase{"936", "CHS", "单别", "同单号科目汇总", "浏览", "单据笔数"},
                                           PictureCase{"950", "CHT", "單別", "同單號科目匯總", "瀏覽", "單據筆數"},
                                           PictureCase{"437", "ENG", "Doc. type", "Sum per doc. no.", "Browse",
                                                       "Records"}),
                         [](const auto& testCase) { return std::string(testCase.param.language); });

}  // namespace
