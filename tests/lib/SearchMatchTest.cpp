// The quick locate's comparison of a cell with the search text.

#include "lib/SearchMatch.h"

#include <gtest/gtest.h>

TEST(SearchMatch, WholeCellCaseAndTrailingBlanks)
{
    const struct {
        const char* text;
        const char* cell;
        bool wholeCell;
        bool caseSensitive;
        bool matches;
    } cases[] = {
        {"memo", "转账 Memo 03", false, false, true},  // anywhere, any case
        {"memo", "转账 Memo 03", false, true, false},  // this case only
        {"Memo", "转账 Memo 03", false, true, true},
        {"转账 memo 03", "转账 Memo 03   ", true, false, true},  // trailing blanks do not count
        {"转账 memo 03 ", "转账 Memo 03", true, false, false},   // the text keeps its own
        {"转账", "转账 Memo 03", true, false, false},            // whole cell wanted
        {" Memo", "转账 Memo 03", false, false, true},           // leading blanks of the cell count
        {"ä", "Ä", false, false, true},                          // upper-cased as the locale does
        {"", "anything", false, false, false},                   // an empty text finds nothing
        {"", "", false, false, false},
        {"", "   ", true, false, true},  // but an empty cell searched whole
        {"1:逐张", "1:逐张", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + c.cell);
        const TSearchMatch match(QString::fromUtf8(c.text), c.wholeCell, c.caseSensitive);
        EXPECT_EQ(match.Matches(QString::fromUtf8(c.cell)), c.matches);
    }
}
