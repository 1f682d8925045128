/*
 * Works out which pages of a single-table screen are enabled and where the page keys lead. The
 * answers depend on the rights bits, the editing state and which pages are visible; the browse
 * page is always the last. The callers keep the state; these functions only compute from what they
 * are passed.
 */
#include "forms/single/SinglePages.h"

namespace {

bool hasRight(quint64 rights, int element)
{
    // Elements outside 0..63 have no bit and count as not granted.
    return element >= 0 && element < 64 && (rights >> element) & 1u;
}

// The next visible page from `active` in direction `step`, wrapping around;
// -1 when no other page is visible.
int stepVisible(const QList<bool>& tabVisible, int active, int step)
{
    const int count = int(tabVisible.size());
    // Starts at one step away, so the active page itself is never returned.
    for (int i = 1; i < count; ++i) {
        // The double modulo keeps negative steps in range: active 0, step -1, count 4 gives ((0 -
        // 1) % 4 + 4) % 4 = 3.
        const int page = ((active + step * i) % count + count) % count;
        if (tabVisible[page]) return page;
    }
    return -1;
}

}  // namespace

bool SinglePageEnabled(quint64 rights, int page, int pageCount, bool editing)
{
    if (page < 0 || page >= pageCount) return false;
    // The browse page is enabled only when not editing.
    if (page == pageCount - 1) return !editing;
    return editing && page <= kLastRightsPage && hasRight(rights, page);
}

bool SingleHeadPanelEnabled(quint64 rights, bool editing)
{
    return editing && hasRight(rights, 0);
}

bool SinglePageForbidden(quint64 rights, int page)
{
    // Page 1 reads bit 16, page 14 reads bit 29.
    return page >= 1 && page <= kLastRightsPage && hasRight(rights, 15 + page);
}

int SinglePageAfterChange(quint64 rights, int current, int previous, int pageCount, bool editing, bool focusPageOne)
{
    const bool onBrowsePage = current == pageCount - 1;
    // Leaving the browse page unchanged is checked before the forbidden rule.
    if (editing && onBrowsePage && focusPageOne) return previous;
    if (SinglePageForbidden(rights, current)) return previous;
    return -1;
}

int SinglePreviousPage(const QList<bool>& tabVisible, int active, bool editing)
{
    const int count = int(tabVisible.size());
    if (count == 0) return -1;
    // If no record page from count - 2 down to 1 is visible, this falls back to page 0.
    if (editing && active == 0) {
        // Walk down from the page before the browse page over hidden pages.
        for (int page = count - 2; page > 0; --page)
            if (tabVisible[page]) return page;
        return 0;
    }
    const int target = stepVisible(tabVisible, active, -1);
    // With {false, true, true, true}, editing, and active 1, the step back wraps to browse page 3,
    // and one more step back gives page 2.
    if (editing && target == count - 1) return stepVisible(tabVisible, target, -1);
    return target;
}

int SingleNextPage(const QList<bool>& tabVisible, int active, bool editing)
{
    const int count = int(tabVisible.size());
    if (count == 0) return -1;
    const int browsePage = count - 1;
    // While editing on the last record page, the move goes straight to page 0, even if page 0 is
    // hidden.
    if (editing && active + 1 == browsePage) return 0;
    const int target = stepVisible(tabVisible, active, +1);
    if (editing && target == browsePage) return 0;
    return target;
}
