// The message entries of language packages.

#include "platform/core/LanguagePackage.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

namespace {

QString written(const QTemporaryDir& dir, const char* name, const QByteArray& content)
{
    const QString file = dir.filePath(QString::fromLatin1(name));
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return file;
}

// The package holds sTitle twice, the second inside Group; the lookup must return the first in
// document order, with &amp; and &#10; decoded, while an element without a Msg attribute and a
// name that is absent both give a null string.
TEST(LanguagePackage, TheFirstEntryOfANameAnywhereInThePackage)
{
    QTemporaryDir dir;
    const QString file = written(dir, "Window.Lng",
                                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Window><sTitle Msg=\"Title &amp; more\"/>"
                                 "<Group><sNote Msg=\"Line one&#10;line two\"/><sTitle Msg=\"second\"/></Group>"
                                 "<sPlain Caption=\"no message\"/></Window>");
    EXPECT_EQ(qx::languagePackageMessage(file, "sTitle"), "Title & more");
    EXPECT_EQ(qx::languagePackageMessage(file, "sNote"), "Line one\nline two");
    EXPECT_TRUE(qx::languagePackageMessage(file, "sPlain").isNull());
    EXPECT_TRUE(qx::languagePackageMessage(file, "sMissing").isNull());
}

// Neither a file that was never written nor one whose root element is never closed raises
// anything; both give a null string, so callers need only an isNull check.
TEST(LanguagePackage, AMissingOrBrokenPackageHoldsNothing)
{
    QTemporaryDir dir;
    EXPECT_TRUE(qx::languagePackageMessage(dir.filePath("None.Lng"), "sTitle").isNull());
    const QString broken = written(dir, "Broken.Lng", "<Window><sTitle Msg=\"Title\"/>");
    EXPECT_TRUE(qx::languagePackageMessage(broken, "sTitle").isNull());
}

// The base path already ends in a slash and MultiLanguage/<folder>/<name>.Lng is appended to it;
// 936 picks CHS, 950 picks CHT, and 437, 1252 and 0 all fall back to ENG.
TEST(LanguagePackage, TheFolderOfTheInterfaceCodePage)
{
    EXPECT_EQ(qx::languagePackagePath("/opt/client/", 936, "PickWindow"),
              "/opt/client/MultiLanguage/CHS/PickWindow.Lng");
    EXPECT_EQ(qx::languagePackagePath("/opt/client/", 950, "PickWindow"),
              "/opt/client/MultiLanguage/CHT/PickWindow.Lng");
    for (int codePage : {437, 1252, 0}) EXPECT_EQ(qx::languageFolder(codePage), "ENG") << codePage;
}

}  // namespace
