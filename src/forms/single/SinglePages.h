#pragma once
// Which pages of a single-table screen may open and where the page keys
// lead. Pages are counted from 0; the last page is always the browse page.
// Rights are the form's rights set, bit n = element n: elements 0..14 allow
// the record pages 0..14 while changing or adding, elements 16..29 forbid
// opening pages 1..14. Pure functions.

#include <QList>
#include <QtGlobal>

// The highest record page index the rights can name.
constexpr int kLastRightsPage = 14;

// Whether page `page` of `pageCount` pages is enabled. The browse page is
// enabled exactly while browsing; a record page when the rights allow it
// and the form is changing or adding.
bool SinglePageEnabled(quint64 rights, int page, int pageCount, bool editing);

// The head panel above the pages follows the rights of page 0.
bool SingleHeadPanelEnabled(quint64 rights, bool editing);

// The rights forbid opening page `page` (1..14).
bool SinglePageForbidden(quint64 rights, int page);

// The page to return to after the page control changed to `current`, or -1
// to stay. While editing with "focus page one" set the browse page sends
// the user back; a forbidden page always does.
int SinglePageAfterChange(quint64 rights, int current, int previous, int pageCount, bool editing, bool focusPageOne);

// The page that Ctrl+Shift+Tab / Ctrl+PageUp selects, or -1 for none.
// `tabVisible` has one entry per page, the browse page last. While editing
// on the first page it jumps to the last visible record page; otherwise it
// steps back to the previous visible page, wrapping around.
int SinglePreviousPage(const QList<bool>& tabVisible, int active, bool editing);

// The page that Ctrl+Tab / Ctrl+PageDown selects, or -1 for none: the next
// visible page, wrapping around; while editing the browse page is never
// chosen, the first page follows instead.
int SingleNextPage(const QList<bool>& tabVisible, int active, bool editing);
