// The GLOB that LIKE runs as on SQLite, against SQLite's own matcher, and
// its stop while matching a long text.

#include "core/BoundedGlob.h"

#include <QString>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace qx::server;

namespace {

// Both texts go to the matcher as UTF-32, so each code point is one element and a `?` stands for a
// whole character, as SQLite's GLOB treats a multi-byte UTF-8 character. No stop check is passed
// unless a test gives one.
bool matches(const QString& pattern, const QString& text, bool& stopped, StopCheck stop = nullptr)
{
    const std::u32string p = pattern.toStdU32String();
    const std::u32string t = text.toStdU32String();
    return globMatch(p.data(), int(p.size()), t.data(), int(t.size()), stop, nullptr, stopped);
}

}  // namespace

TEST(BoundedGlob, MatchesAsSqlitesOwnGlob)
{
    const char* patterns[] = {"",      "*",     "?",      "a*",      "*a",       "*a*",   "a?c",  "[*]",
                              "[?]x",  "[[]",   "[a-c]*", "[^a-c]*", "[]]",      "[",     "a[",   "*ab*ab",
                              "**a**", "*[*]*", "中?*",   "*文",     "[^中]文*", "x*y*z", "*aab", "?*?"};
    const char* texts[] = {"",  "a",     "abc",  "aab",    "*",   "?x",     "[",
                           "]", "ab ab", "中文", "中文字", "xyz", "xaaaab", "a["};
    for (const char* pattern : patterns) {
        for (const char* text : texts) {
            bool stopped = false;
            // `sqlite3_strglob` returns 0 on a match, so SQLite's own matcher decides what each
            // pair is expected to give.
            const bool expected = sqlite3_strglob(pattern, text) == 0;
            EXPECT_EQ(matches(QString::fromUtf8(pattern), QString::fromUtf8(text), stopped), expected)
                << "'" << text << "' GLOB '" << pattern << "'";
            EXPECT_FALSE(stopped);
        }
    }
}

TEST(BoundedGlob, ALongMatchAsksWhetherToStopAndStops)
{
    // The pattern has no `b` to find in two million `a`s, so after the leading star every start
    // position compares up to 98 `a`s before failing.
    const QString text(2 * 1000 * 1000, u'a');
    const QString pattern = QStringLiteral("*") + QString(98, u'a') + QStringLiteral("b");
    bool stopped = false;
    // A stop check that always says stop gives up the match: the result is false and `stopped` is
    // set.
    EXPECT_FALSE(matches(pattern, text, stopped, [](void*) { return true; }));
    EXPECT_TRUE(stopped);
    // `stopped` is still true from the previous call, so this checks that a finished match clears
    // it as well as returning the match.
    EXPECT_TRUE(matches(pattern, text + QStringLiteral("b"), stopped, [](void*) { return false; }));
    EXPECT_FALSE(stopped);
}
