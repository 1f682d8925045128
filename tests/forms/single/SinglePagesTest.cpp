// Page rights and the page keys of the single-table screen.

#include "forms/single/SinglePages.h"

#include <gtest/gtest.h>

namespace {

constexpr quint64 bit(int n)
{
    return quint64(1) << n;
}

// Pages: 0 record, 1 second record page, 2 user fields, 3 browse.
const QList<bool> kAllVisible{true, true, true, true};
const QList<bool> kUdfHidden{true, true, false, true};
// While editing the browse tab is hidden.
const QList<bool> kEditingTabs{true, true, false, false};

TEST(SinglePageRights, RecordPagesNeedTheirRightAndEditing)
{
    const quint64 rights = bit(0) | bit(2);
    struct Case {
        int page;
        bool editing;
        bool enabled;
    };
    const Case cases[] = {
        {0, true, true},   {0, false, false}, {1, true, false}, {2, true, true},
        {2, false, false}, {3, false, true},  {3, true, false},  // the browse page: exactly while browsing
        {4, false, false}, {-1, true, false},                    // outside the pages
    };
    for (const Case& c : cases)
        EXPECT_EQ(SinglePageEnabled(rights, c.page, 4, c.editing), c.enabled)
            << "page " << c.page << " editing " << c.editing;
}

TEST(SinglePageRights, HeadPanelFollowsPageZero)
{
    EXPECT_TRUE(SingleHeadPanelEnabled(bit(0), true));
    EXPECT_FALSE(SingleHeadPanelEnabled(bit(0), false));
    EXPECT_FALSE(SingleHeadPanelEnabled(bit(1), true));
}

TEST(SinglePageRights, ElementsFromSixteenForbidPagesFromOne)
{
    EXPECT_TRUE(SinglePageForbidden(bit(16), 1));
    EXPECT_TRUE(SinglePageForbidden(bit(29), 14));
    EXPECT_FALSE(SinglePageForbidden(bit(16), 2));
    EXPECT_FALSE(SinglePageForbidden(bit(15), 0));  // page 0 cannot be forbidden
    EXPECT_FALSE(SinglePageForbidden(~quint64(0), 15));
}

TEST(SinglePageRights, ChangingPageGoesBackWhenNotAllowed)
{
    struct Case {
        quint64 rights;
        int current;
        int previous;
        bool editing;
        bool focusPageOne;
        int expected;
    };
    const Case cases[] = {
        {0, 3, 0, true, true, 0},         // browse page while editing, focus page one: back
        {0, 3, 0, true, false, -1},       // without focus page one it stays
        {0, 3, 1, false, true, -1},       // browsing: the browse page is fine
        {bit(17), 2, 0, false, true, 0},  // page 2 forbidden
        {bit(17), 1, 0, true, true, -1}, {0, 0, 3, false, true, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SinglePageAfterChange(c.rights, c.current, c.previous, 4, c.editing, c.focusPageOne), c.expected)
            << "current " << c.current;
}

TEST(SinglePageKeys, NextPageNeverReachesTheBrowsePageWhileEditing)
{
    struct Case {
        QList<bool> tabs;
        int active;
        bool editing;
        int expected;
    };
    const Case cases[] = {
        {kAllVisible, 0, false, 1},
        {kAllVisible, 2, false, 3},  // browsing: the browse page is reached
        {kAllVisible, 3, false, 0},  // and wraps round
        {kUdfHidden, 1, false, 3},   // hidden pages are skipped
        {kAllVisible, 2, true, 0},   // editing: the next page would be browse
        {kEditingTabs, 1, true, 0},
        {kEditingTabs, 0, true, 1},
        {{true, false, false, true}, 0, true, 0},  // nothing but page 0 to edit
        {{true, true, true, true}, 1, true, 2},
    };
    for (const Case& c : cases) {
        const int target = SingleNextPage(c.tabs, c.active, c.editing);
        EXPECT_EQ(target, c.expected) << "active " << c.active << " editing " << c.editing;
        if (c.editing) {
            EXPECT_NE(target, int(c.tabs.size()) - 1);
        }
    }
}

TEST(SinglePageKeys, PreviousPageFromTheFirstPageWhileEditingJumpsToTheLastRecordPage)
{
    struct Case {
        QList<bool> tabs;
        int active;
        bool editing;
        int expected;
    };
    const Case cases[] = {
        {kAllVisible, 0, false, 3},  // browsing wraps to the browse page
        {kAllVisible, 3, false, 2},
        {kUdfHidden, 3, false, 1},
        {kAllVisible, 0, true, 2},                 // last record page before the browse page
        {kUdfHidden, 0, true, 1},                  // walking down over the hidden page
        {{true, false, false, true}, 0, true, 0},  // not below page 0
        {kEditingTabs, 1, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SinglePreviousPage(c.tabs, c.active, c.editing), c.expected)
            << "active " << c.active << " editing " << c.editing;
}

TEST(SinglePageKeys, NoPagesNoTarget)
{
    EXPECT_EQ(SingleNextPage({}, 0, false), -1);
    EXPECT_EQ(SinglePreviousPage({}, 0, true), -1);
}

}  // namespace
