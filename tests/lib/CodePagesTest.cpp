/*
 * Tests CodePages, which derives one conversion mode for the interface and one for the database
 * from the system, interface and database code pages. It also tests CodePageId, which classifies a
 * single configured code page and names its language folder.
 */
#include "lib/CodePages.h"

#include <gtest/gtest.h>

namespace {

struct ModeCase {
    const char* system;
    const char* ui;
    const char* db;
    int uiMode;
    int dbMode;
};

TEST(CodePages, ConversionModesFollowTheInterfaceSystemAndDatabase)
{
    // Worked rows: a GB interface on a Big5 system gives interface mode 4, and a GB interface over
    // a Big5 database gives database mode 1. A 437 interface gives 0 for both modes, whatever the
    // database is.
    const ModeCase cases[] = {
        {"936", "936", "936", 0, 0},                               // all GB: nothing to convert
        {"936", "950", "936", 2, 2},                               // Big5 interface over a GB database
        {"950", "950", "950", 2, 0},                               // all Big5: the interface still converts
        {"950", "936", "936", 4, 0},                               // GB interface on a Big5 system
        {"950", "936", "950", 4, 1},                               // ... over a Big5 database
        {"936", "936", "950", 0, 1}, {"936", "437", "936", 0, 0},  // Western interface: no Chinese conversion
        {"437", "437", "950", 0, 0},
    };
    for (const ModeCase& c : cases) {
        const CodePages pages{CodePageId(c.system), CodePageId(c.ui), CodePageId(c.db)};
        EXPECT_EQ(pages.uiConvertMode(), c.uiMode) << c.system << "/" << c.ui << "/" << c.db;
        EXPECT_EQ(pages.dbConvertMode(), c.dbMode) << c.system << "/" << c.ui << "/" << c.db;
    }
}

TEST(CodePages, KindsAndLanguageFolders)
{
    // Configured text is trimmed, so " 950 " reads as 950. 1252 maps to the ENG folder but does
    // not count as Western, and an unknown or empty page has no folder.
    const struct {
        const char* configured;
        bool chinese;
        bool western;
        const char* folder;
    } cases[] = {
        {"936", true, false, "CHS"},   {" 950 ", true, false, "CHT"}, {"437", false, true, "ENG"},
        {"1252", false, false, "ENG"}, {"65001", false, false, ""},   {"", false, false, ""},
    };
    for (const auto& c : cases) {
        const CodePageId page{QString::fromLatin1(c.configured)};
        EXPECT_EQ(page.isChinese(), c.chinese) << c.configured;
        EXPECT_EQ(page.isWestern(), c.western) << c.configured;
        EXPECT_EQ(page.languageFolder(), QString::fromLatin1(c.folder)) << c.configured;
    }
    // A default-constructed CodePageId counts as GB.
    EXPECT_TRUE(CodePageId().isGB()) << "an unset code page is GB";
}

}  // namespace
