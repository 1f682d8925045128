/*
 * Tests the extended page control on a bare form. A fixture builds tab sheets and controls owned
 * by the form. The tests check how tab indices map to pages when tabs are hidden, and which input
 * control ends each record page in tab order. They also check how the tab bar paints active and
 * inactive tabs, and how the OnDrawTab, OnChanging and OnChange hooks take part in drawing and
 * switching pages.
 */
#include "InputEvents.h"
#include "controls/ExtPage.h"
#include "controls/SystemColors.h"
#include "controls/TabOrder.h"
#include "platform/core/Component.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace {

class PageForm : public ::testing::Test {
protected:
    QWidget form;
    // The page control is parented to the form, so it is destroyed with the form, pages and all,
    // and the fixture never deletes it.
    TExtPageControl* pages = new TExtPageControl(&form);

    void SetUp() override
    {
        form.resize(500, 400);
        pages->setGeometry(0, 0, 500, 400);
    }

    TTabSheet* addPage(const QString& name, const QString& caption = {})
    {
        auto* page = new TTabSheet(pages);
        page->setObjectName(name);
        page->SetCaption(caption.isEmpty() ? name : caption);
        // Each page and control gets the form as owner besides its widget parent; LastControls is
        // handed that same form.
        qx::setOwner(page, &form);
        return page;
    }

    template <class Control = QLineEdit>
    Control* addControl(QWidget* page, const QString& name)
    {
        auto* control = new Control(page);
        control->setObjectName(name);
        qx::setOwner(control, &form);
        return control;
    }

    static QStringList names(const QList<TPageLastControl>& list)
    {
        QStringList result;
        for (const TPageLastControl& entry : list) result.append(entry.Name);
        return result;
    }
};

}  // namespace

TEST_F(PageForm, MapsTabsToPagesSkippingHiddenTabs)
{
    TTabSheet* head = addPage("tbsHead1");
    TTabSheet* udf = addPage("tbsUDF");
    TTabSheet* browse = addPage("tbsBrowse");
    udf->SetTabVisible(false);
    // A hidden page has no tab, so tab 1 is the third page and tab 2 is past the end, giving null.
    // PageIndex still counts the hidden page and gives 2.
    EXPECT_EQ(pages->PageForTab(0), head);
    EXPECT_EQ(pages->PageForTab(1), browse);
    EXPECT_EQ(pages->PageForTab(2), nullptr);
    EXPECT_EQ(browse->PageIndex(), 2);
}

TEST_F(PageForm, FindsTheLastInputControlOfEachRecordPage)
{
    TTabSheet* head = addPage("tbsHead1");
    TTabSheet* second = addPage("tbsHead2");
    TTabSheet* empty = addPage("tbsHead3");
    addPage("tbsUDF");
    TTabSheet* browse = addPage("TBSBROWSE");
    (void)empty;

    addControl(head, "edMB002");
    QLineEdit* last = addControl(head, "edMB019");
    addControl<QLabel>(head, "lblNote");  // drawn, never last
    QLineEdit* hidden = addControl(head, "edHidden");
    hidden->hide();
    QLineEdit* disabled = addControl(head, "edDisabled");
    disabled->setEnabled(false);
    QWidget* panel = addControl<QWidget>(second, "pnlInner");
    addControl(panel, "edNested");  // not directly on the page
    QLineEdit* other = addControl(second, "edOther");
    QLineEdit* later = addControl(second, "edLater");
    // gdHead is an input on TBSBROWSE yet is never listed. A trailing page of that name, matched
    // regardless of case, contributes nothing.
    addControl(browse, "gdHead");
    // The panel is the first child of its own page and has tab order 0, though the form already
    // holds controls made before it.
    EXPECT_EQ(TabOrderOf(panel), 0);

    // Pages with no eligible control, such as tbsHead3, add no entry. On the head page the label,
    // the hidden edit and the disabled edit are passed over, so edMB019 is its last.
    const QList<TPageLastControl> result = pages->LastControls(&form);
    EXPECT_EQ(names(result), QStringList({"edMB019", "edLater"}));
    ASSERT_EQ(result.size(), 2);
    EXPECT_EQ(result[0].Control, last);
    EXPECT_EQ(result.last().Control, later) << "the form's last control";

    // Rearranged tab order decides, not creation order.
    QWidget::setTabOrder(later, other);
    EXPECT_LT(TabOrderOf(later), TabOrderOf(other));
    EXPECT_EQ(names(pages->LastControls(&form)), QStringList({"edMB019", "edOther"}));
}

TEST_F(PageForm, KeepsPagesNamedLikeTrailingPagesWhenOthersFollow)
{
    TTabSheet* udf = addPage("tbsUDF");
    TTabSheet* head = addPage("tbsHead1");
    addControl(udf, "edUdf");
    addControl(head, "edHead");
    // Followed by a record page, tbsUDF is treated like any other page, and results come in page
    // order.
    EXPECT_EQ(names(pages->LastControls(&form)), QStringList({"edUdf", "edHead"}));
}

TEST_F(PageForm, LooksAtNoMoreThanSixteenPages)
{
    // There are eighteen pages with one control each, but only the first sixteen are examined, so
    // ed16 and ed17 are absent.
    for (int i = 0; i < 18; ++i) addControl(addPage(QString("tbs%1").arg(i)), QString("ed%1").arg(i));
    const QStringList found = names(pages->LastControls(&form));
    ASSERT_EQ(found.size(), 16);
    EXPECT_EQ(found.last(), "ed15");
}

TEST_F(PageForm, DrawsTheActiveTabInCaptionColours)
{
    addPage("tbsHead1", QString::fromUtf8("退货成本"));
    addPage("tbsBrowse", QString::fromUtf8("信息浏览"));
    pages->SetTabHeight(20);
    pages->SetTabWidth(80);
    form.show();
    QTabBar* bar = pages->tabBar();
    // The tab height and width set each tab rectangle exactly. This is checked before any pixel is
    // read.
    ASSERT_EQ(bar->tabRect(0).size(), QSize(80, 20));
    const QImage shot = bar->grab().toImage();
    const QRect active = bar->tabRect(0);
    const QRect inactive = bar->tabRect(1);
    // The active tab's caption-colour fill starts two pixels inside its rectangle, so the pixel at
    // 1,1 lies outside it. The inactive tab's fill starts at its own corner.
    EXPECT_EQ(shot.pixelColor(active.left() + 2, active.top() + 2), ActiveCaptionColor());
    EXPECT_NE(shot.pixelColor(active.left() + 1, active.top() + 1), ActiveCaptionColor()) << "inset by 2";
    EXPECT_EQ(shot.pixelColor(inactive.left(), inactive.top()), InactiveCaptionColor());
}

TEST_F(PageForm, OnDrawTabReplacesTheDrawingAndOnChangingCanKeepThePage)
{
    addPage("tbsHead1");
    TTabSheet* hidden = addPage("tbsUDF");
    addPage("tbsBrowse");
    hidden->SetTabVisible(false);
    QList<QPair<int, bool>> drawn;
    // With a handler set, the control calls it for each visible tab in place of its own drawing,
    // passing the tab's rectangle and whether it is active. Canvas is the painter to use during
    // that call.
    pages->OnDrawTab = [&](TExtPageControl* control, int tab, const QRect& rect, bool active) {
        drawn.append({tab, active});
        control->Canvas()->fillRect(rect, Qt::green);
    };
    form.show();
    const QImage shot = pages->tabBar()->grab().toImage();
    // The handler's tab numbers count visible tabs only, so the third page is tab 1 there. The
    // bar's own tabRect(2) still counts the hidden tab.
    EXPECT_EQ(drawn, (QList<QPair<int, bool>>{{0, true}, {1, false}}));
    EXPECT_EQ(shot.pixelColor(pages->tabBar()->tabRect(2).center()), QColor(Qt::green));

    int changes = 0;
    pages->OnChange = [&](QObject*) { ++changes; };
    // While OnChanging sets allow to false, the click leaves page 0 active and OnChange stays
    // silent. Once the hook is cleared, the same click reaches page 2 and OnChange fires once.
    pages->OnChanging = [](QObject*, bool& allow) { allow = false; };
    clickAt(pages->tabBar(), pages->tabBar()->tabRect(2).center());
    EXPECT_EQ(pages->ActivePageIndex(), 0);
    pages->OnChanging = nullptr;
    clickAt(pages->tabBar(), pages->tabBar()->tabRect(2).center());
    EXPECT_EQ(pages->ActivePageIndex(), 2);
    EXPECT_EQ(changes, 1);
    // The form frees its pages after this test's locals are gone, and the
    // page control reports the page changes that makes.
    pages->OnChange = nullptr;
    pages->OnDrawTab = nullptr;
}
