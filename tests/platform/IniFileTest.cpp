#include "platform/core/IniFile.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using namespace qx;

TEST(IniFile, ReadsAsThePlatformDoes)
{
    IniFile ini = IniFile::fromText(
        "; comment\n[Server List]\nCount = 2\nserver1=10.0.0.1\n[server list]\nCount=9\n"
        "[Other]\nFlag=0x1F\nBad=abc\nno equals sign\n");
    EXPECT_EQ(ini.sections(), QStringList({"Server List", "Other"}));  // repeated section merges
    EXPECT_EQ(ini.readInteger("SERVER LIST", "count", 0), 2);          // first occurrence wins
    EXPECT_EQ(ini.readString("Server List", "Server1"), "10.0.0.1");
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
        ini.writeString("number", "decimals", "3");
        ini.save();
    }
    IniFile again(path);
    EXPECT_EQ(again.readString("Number", "Decimals"), "3");
    EXPECT_EQ(again.keys("Number").size(), 1);
    EXPECT_THROW(IniFile(dir.path()).save(), IniError);  // a folder is not a writable file
}
