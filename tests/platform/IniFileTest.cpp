/*
 * Tests IniFile: reading from text or a file, section and key lookup without regard to case,
 * writing and saving, and a problems list that names each line it could not read while the rest is
 * still read.
 */
#include "platform/core/IniFile.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

using namespace qx;

TEST(IniFile, ReadsAsThePlatformDoes)
{
    IniFile ini = IniFile::fromText(
        "; comment\n[Server List]\nCount = 2\nserver1=10.0.0.1\n[server list]\nCount=9\n"
        "[Other]\nFlag=0x1F\nBad=abc\nno equals sign\n");
    // The lower-case [server list] merges into the first section under its first spelling, and its
    // Count=9 does not replace the earlier Count = 2, whose spaces around = are trimmed.
    EXPECT_EQ(ini.sections(), QStringList({"Server List", "Other"}));  // repeated section merges
    EXPECT_EQ(ini.readInteger("SERVER LIST", "count", 0), 2);          // first occurrence wins
    EXPECT_EQ(ini.readString("Server List", "Server1"), "10.0.0.1");
    // readInteger accepts hex with 0x (0x1F is 31) and returns the default for text that is no
    // number; the line without = is left out of keys.
    EXPECT_EQ(ini.readInteger("Other", "Flag", 0), 31);
    EXPECT_EQ(ini.readInteger("Other", "Bad", 7), 7);
    EXPECT_EQ(ini.readString("Missing", "Key", "def"), "def");
    EXPECT_EQ(ini.keys("Other"), QStringList({"Flag", "Bad"}));
}

TEST(IniFile, WritesBackWhatItRead)
{
    QTemporaryDir dir;
    QString path = dir.filePath("UserDef.ini");
    {
        IniFile ini(path);  // missing file reads as empty
        EXPECT_TRUE(ini.sections().isEmpty());
        ini.writeString("Number", "Decimals", "2");
        // Section and key match without regard to case, so the second write replaces the first
        // value instead of adding a key, as the count of one shows.
        ini.writeString("number", "decimals", "3");
        ini.save();
    }
    IniFile again(path);
    EXPECT_EQ(again.readString("Number", "Decimals"), "3");
    EXPECT_EQ(again.keys("Number").size(), 1);
    EXPECT_THROW(IniFile(dir.path()).save(), IniError);  // a folder is not a writable file
}

TEST(IniFileProblems, LinesThatAreNoPartOfTheFileAreNamed)
{
    const struct {
        const char* text;
        const char* problem;  // the first one, empty for none
    } cases[] = {
        {"; comment\n[Key]\nName=Value\n\n# another\n", ""},
        {"loose text\n[Key]\nName=Value\n", "line 1 is neither a section nor a value: loose text"},
        {"[Key]\nName=Value\nno equals sign\n", "line 3 is neither a section nor a value: no equals sign"},
        {"[Key]\n=no key\n", "line 2 is neither a section nor a value: =no key"},
    };
    // Problem lines are counted from 1, including comment and blank lines; a line starting with =
    // has no key and is reported.
    for (const auto& c : cases) {
        const QStringList problems = IniFile::fromText(QString::fromUtf8(c.text)).problems();
        EXPECT_EQ(problems.value(0), QString::fromUtf8(c.problem)) << c.text;
    }
}

TEST(IniFileProblems, BytesThatAreNotTextAreNamedAndTheRestIsStillRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("garbled.ini");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Key]\nName=Value\n\xff\xfe\x00\x81garbage\n");
    file.close();
    const IniFile ini(path);
    ASSERT_FALSE(ini.problems().isEmpty());
    EXPECT_EQ(ini.problems().first(), "line 3 is not text");
    EXPECT_EQ(ini.readString("Key", "Name"), "Value");
}
