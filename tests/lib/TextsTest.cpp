/*
 * Table tests for the text helpers: padding to a character count with an optional fill code,
 * picking and counting delimited tokens, cutting tokens off the front of a text, repeated
 * replacement with a stop for rewrites that feed themselves, zero-padded integers and trimming.
 * The same file checks the fixed button captions and the loop-back address check. Each row pairs
 * an input with its expected result, and the text streamed after each check names the row that
 * failed.
 */
#include "lib/ButtonCaptions.h"
#include "lib/HostPath.h"
#include "lib/Texts.h"

#include <gtest/gtest.h>

namespace {

// One padding row: params holds the target width first and an optional fill code second, and left
// and right are the expected results of PadLeft and PadRight.
struct PadCase {
    QString text;
    QList<int> params;
    QString left, right;
};

TEST(Texts, PaddingCountsCharactersAndNeverCuts)
{
    // Padding adds width minus length fill characters, so "abc" to width 5 gains 2. A text already
    // at or beyond the width comes back whole, and empty params means no padding. The emoji is two
    // UTF-16 units in a QString but counts as one character, so width 2 still adds one blank.
    const PadCase cases[] = {
        {"abc", {5}, "  abc", "abc  "},
        {"abc", {5, '0'}, "00abc", "abc00"},
        {"abcdef", {3}, "abcdef", "abcdef"},
        {"abc", {3}, "abc", "abc"},
        {"abc", {}, "abc", "abc"},
        {"", {2, '*'}, "**", "**"},
        {"会计", {4}, "  会计", "会计  "},                        // Chinese characters count one each
        {"ab", {4, 0x3000}, "\u3000\u3000ab", "ab\u3000\u3000"},  // fill by its code
        {"ab", {4, -5}, "  ab", "ab  "},                          // an impossible code fills with blanks
        {"\U0001F600", {2}, " \U0001F600", "\U0001F600 "},        // one character outside the BMP
    };
    for (const PadCase& c : cases) {
        EXPECT_EQ(PadLeft(c.text, c.params), c.left) << c.text.toStdString();
        EXPECT_EQ(PadRight(c.text, c.params), c.right) << c.text.toStdString();
    }
}

TEST(Texts, TokensAndCounts)
{
    struct Case {
        QString text, delimiter;
        int index;
        QString token;
    };
    // Tokens are numbered from 1. Index 0 or past the last token gives an empty text, as does an
    // empty field between doubled or trailing delimiters. An empty delimiter leaves the whole text
    // as token 1.
    const Case cases[] = {
        {"a,b,c", ",", 1, "a"}, {"a,b,c", ",", 3, "c"},        {"a,b,c", ",", 4, ""},
        {"a,b,c", ",", 0, ""},  {"abc", ",", 1, "abc"},        {"a,,c", ",", 2, ""},
        {"a,b,", ",", 3, ""},   {"a::b::c", "::", 2, "b"},     {"aXbxc", "x", 2, "c"},  // matched case-sensitively
        {"abc", "", 1, "abc"},  {"会计;科目", ";", 2, "科目"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetToken(c.text, c.delimiter, c.index), c.token) << c.text.toStdString() << " #" << c.index;

    struct CountCase {
        QString text, delimiter;
        int count;
    };
    // Counting does not overlap matches: "aaa" with "aa" matches once and leaves "a", giving 2
    // tokens. An empty text has no tokens, while a trailing delimiter still opens an empty last
    // one, so "a," counts 2.
    const CountCase counts[] = {
        {"", ",", 0}, {"12:34:56", ":", 3}, {"abc", ",", 1}, {"a,", ",", 2}, {"aaa", "aa", 2}, {"abc", "", 1},
    };
    for (const CountCase& c : counts) EXPECT_EQ(TokenCount(c.text, c.delimiter), c.count) << c.text.toStdString();
}

TEST(Texts, CutTokenConsumesTheTextFieldByField)
{
    // Each cut returns the text before the first delimiter and removes it together with that
    // delimiter. "2026/12//07" leaves "12//07", then "/07"; that cut yields "" and leaves "07".
    // The last cut finds no delimiter, takes the rest and empties the text, after which cuts keep
    // returning "".
    QString text = "2026/12//07";
    EXPECT_EQ(CutToken(text, "/"), "2026");
    EXPECT_EQ(text, "12//07");
    EXPECT_EQ(CutToken(text, "/"), "12");
    EXPECT_EQ(CutToken(text, "/"), "");
    EXPECT_EQ(CutToken(text, "/"), "07");
    EXPECT_EQ(text, "");
    EXPECT_EQ(CutToken(text, "/"), "");

    // With an empty delimiter the whole text is one token, so a single cut consumes it.
    QString noDelimiter = "abc";
    EXPECT_EQ(CutToken(noDelimiter, ""), "abc");
    EXPECT_EQ(noDelimiter, "");
}

TEST(Texts, ReplaceAllRestartsAfterEachReplacementAndAlwaysEnds)
{
    struct Case {
        QString text, oldText, newText;
        bool trim;
        QString result;
    };
    // Matches created by a replacement are replaced too: "abcc" becomes "abc", which holds "bc"
    // again and ends as "ab". When the new text contains the old, as with the quote doubling, the
    // result is that of one pass. With trim, blanks and control characters leave both ends, so "
    // \t a b \r\n" becomes "a c".
    const Case cases[] = {
        {"abc", "abc", "ABC", false, "abc"},                                    // equal ignoring case: nothing replaced
        {"a-b-c", "-", "+", false, "a+b+c"},  {"aaaa", "aa", "a", false, "a"},  // a replacement joins into a new match
        {"abcc", "bc", "b", false, "ab"},     {"x  y", "  ", " ", false, "x y"},
        {"a'b'", "'", "''", false, "a''b''"},  // the new text contains the old
        {"aaa", "a", "aa", false, "aaaaaa"},  {"abc", "b", "xbx", false, "axbxc"},
        {"abc", "", "x", false, "abc"},       {" \t a b \r\n", "b", "c", true, "a c"},
        {"\x01 x \x1f", "q", "r", true, "x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplaceAllText(c.text, c.oldText, c.newText, c.trim), c.result)
            << c.text.toStdString() << " / " << c.oldText.toStdString() << " -> " << c.newText.toStdString();
}

TEST(Texts, ReplaceAllStopsRewritesThatFeedThemselves)
{
    // Neither new text contains its old one, yet each replacement creates a
    // new match with its neighbours: without a stop these never end (or
    // double the text for every leading "a").
    const QString endless = ReplaceAllText("aab", "ab", "bbaa", false);
    EXPECT_TRUE(endless.startsWith("bbbb"));
    EXPECT_LT(endless.size(), 1 << 20);

    const QString doubling = ReplaceAllText(QString(64, 'a') + "b", "ab", "bba", false);
    EXPECT_LT(doubling.size(), 1 << 20);
    EXPECT_TRUE(doubling.startsWith("bb"));
}

TEST(Texts, ZeroPaddedIntegersAndTrimming)
{
    // The width counts digits only, so -5 at width 4 gives "-0005". Wider numbers are never cut,
    // and width 0 still writes the digit of 0.
    EXPECT_EQ(ZeroPadInt(4, 7), "0007");
    EXPECT_EQ(ZeroPadInt(2, 12345), "12345");
    EXPECT_EQ(ZeroPadInt(4, -5), "-0005");
    EXPECT_EQ(ZeroPadInt(20, 9223372036854775807LL), "09223372036854775807");
    EXPECT_EQ(ZeroPadInt(0, 0), "0");
    // Tab, newline and blanks go from the front, while the trailing DEL character is kept along
    // with the blank before it.
    EXPECT_EQ(TrimBlanksAndControls("\t\n  ab c \x7f"), "ab c \x7f");
}

TEST(Texts, ButtonCaptionsAreExactAndCaseSensitive)
{
    // Only exact, case-matching names map to captions. "yes", an unknown name and the empty text
    // come back unchanged.
    const QPair<QString, QString> cases[] = {
        {"Yes", "是(&Y)"},       {"No", "否(&N)"},
        {"OK", "确定"},          {"Cancel", "取消"},
        {"Abort", "中断(&A)"},   {"Retry", "重试(&R)"},
        {"Ignore", "忽略(&I)"},  {"All", "全部(&A)"},
        {"NoToAll", "全否(&o)"}, {"YesToAll", "全是(&A)"},
        {"Help", "帮助(&H)"},    {"yes", "yes"},
        {"Close", "Close"},      {"", ""},
    };
    for (const auto& [name, caption] : cases) EXPECT_EQ(ButtonCaption(name), caption) << name.toStdString();
}

TEST(Texts, OnlyTheLoopBackAddressIsLocal)
{
    EXPECT_TRUE(IsLocalHost("127.0.0.1"));
    EXPECT_FALSE(IsLocalHost("localhost"));
    EXPECT_FALSE(IsLocalHost(" 127.0.0.1"));
    EXPECT_FALSE(IsLocalHost("127.0.0.2"));
}

}  // namespace
