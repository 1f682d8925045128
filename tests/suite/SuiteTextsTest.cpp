// The services' pure pieces: select texts from templates, the client
// configuration, settings documents and help pages.

#include "suite/ClientSettings.h"
#include "suite/HelpTopics.h"
#include "suite/MessageTable.h"
#include "suite/SqlText.h"
#include "suite/UserSettingsXml.h"

#include "platform/core/CodePage.h"
#include "platform/core/Dispatch.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace qx::suite {
namespace {

// Each case fills a template from the three keys. {n} becomes the key at index n as a quoted
// literal with its quotes doubled, so O'Brien becomes 'O''Brien'. {1+} becomes a comma list of
// keys 1 onward, here 'O''Brien','D3'. {0%} ends the literal with a percent sign, giving '5101%'.
// Placeholders can touch, as {2}{0} gives 'D3''5101'. Braces that hold no index, like {x}, stay as
// written.
TEST(SqlText, ValuesBecomeLiteralsOnly)
{
    const QStringList keys{"5101", "O'Brien", "D3"};
    const std::pair<const char*, const char*> cases[] = {
        {"MQ001 = {0}", "MQ001 = '5101'"},
        {"NAME = {1}", "NAME = 'O''Brien'"},
        {"MQ003 IN ({1+})", "MQ003 IN ('O''Brien','D3')"},
        {"MA001 LIKE {0%}", "MA001 LIKE '5101%'"},
        {"{2}{0}", "'D3''5101'"},
        {"no placeholders {x}", "no placeholders {x}"},
    };
    for (const auto& [templ, expected] : cases)
        EXPECT_EQ(fillQueryText(QString::fromUtf8(templ), keys), QString::fromUtf8(expected)) << templ;
    // An index past the last key throws rather than leaving the placeholder or filling it with an
    // empty value, and so does a list that starts past the end.
    EXPECT_THROW(fillQueryText("A = {3}", keys), DispatchError);
    EXPECT_THROW(fillQueryText("A IN ({3+})", keys), DispatchError);
    // An index too long for a number is no value the caller gave either.
    EXPECT_THROW(fillQueryText("A = {99999999999999999999}", keys), DispatchError);
}

TEST(SqlText, TextsOfCallerValues)
{
    // Null and Empty elements both read as empty text. A single value gives a one-item list, while
    // Empty alone gives no items at all.
    EXPECT_EQ(variantTexts(Variant::array({"a", 12, Variant::null(), Variant()})), (QStringList{"a", "12", "", ""}));
    EXPECT_EQ(variantTexts(Variant(QStringLiteral("one"))), QStringList{"one"});
    EXPECT_TRUE(variantTexts(Variant()).isEmpty());
    // Text carried as code page 936 bytes is decoded back to the same characters.
    EXPECT_EQ(variantText(Variant::fromCodePage(textToCodePageBytes(QStringLiteral("单别"), 936), 936)),
              QStringLiteral("单别"));
    // Arrays inside arrays, and the array built from these bounds, are refused rather than
    // flattened.
    EXPECT_THROW(variantTexts(Variant::array({Variant::array({"nested"})})), DispatchError);
    EXPECT_THROW(variantTexts(Variant(VariantArray(0, 1, 0, 1))), DispatchError);
    // Only a name that starts with a letter and has nothing after it counts as plain; a trailing
    // comment or a leading digit fails.
    EXPECT_TRUE(isPlainIdentifier("MB002"));
    EXPECT_FALSE(isPlainIdentifier("MB002 --"));
    EXPECT_FALSE(isPlainIdentifier("2MB"));
}

TEST(ClientSettings, ReadFromTheConfiguration)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("StagehandC.ini");
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "[CodePage]\nUICodePage=950\n[Server Information]\nComputerName=srv1;srv2;\nServerPort=212\n"
        "[WorkDLLPath]\nA=mods\nB=\\under\nC=/opt/abs\n");
    f.close();
    const ClientSettings s = ClientSettings::fromFile(dir.path() + "\\", ini);
    EXPECT_EQ(s.uiCodePage, 950);
    // Of the semicolon-separated computer names, only the first is used.
    EXPECT_EQ(s.serverAddress, "srv1");
    EXPECT_EQ(s.serverPort, 212);
    EXPECT_FALSE(s.serverIsLocal());
    EXPECT_EQ(s.moduleFolders, (QStringList{dir.path() + "/mods/", dir.path() + "/under/", "/opt/abs/"}));

    // With no configuration file the defaults apply: a local server, port 211 and the C_PKG folder
    // under the application folder.
    const ClientSettings none = ClientSettings::fromFile(dir.path(), dir.filePath("missing.ini"));
    EXPECT_TRUE(none.serverIsLocal());
    EXPECT_EQ(none.serverPort, 211);
    EXPECT_EQ(none.moduleFolders, QStringList{dir.path() + "/C_PKG/"});
    // Code page 1252 is read as 437, the English interface, while 936 is kept as it is.
    EXPECT_EQ(normalisedCodePage(1252), 437);
    EXPECT_EQ(normalisedCodePage(936), 936);
}

TEST(UserSettingsXml, PathsAndPrograms)
{
    // A program code that is empty or all asterisks is stored as a single asterisk; any other code
    // is trimmed and upper-cased.
    EXPECT_EQ(storedProgram("********************"), "*");
    EXPECT_EQ(storedProgram(""), "*");
    EXPECT_EQ(storedProgram(" kpvi42 "), "KPVI42");
    const SettingPath key = parseSettingPath("InputSettings003/IsColorManage");
    EXPECT_TRUE(key.valid);
    EXPECT_EQ(key.group, "InputSettings003");
    EXPECT_EQ(key.key, "IsColorManage");
    EXPECT_TRUE(parseSettingPath(".").valid);
    EXPECT_TRUE(parseSettingPath(".").group.isEmpty());
    // A path needs exactly a group and a key, neither empty, each a name starting with a letter.
    // The lone "." is the one exception, and it has an empty group.
    for (const char* bad : {"", "G", "G/", "/K", "G/K/L", "G/<K>", "1G/K"})
        EXPECT_FALSE(parseSettingPath(bad).valid) << bad;
}

TEST(UserSettingsXml, SettingAndMerging)
{
    // Setting a key that already exists replaces its value in place, so A keeps its position
    // before B. Values are XML-escaped.
    QString doc = setSetting(QString(), "G", "A", "True");
    doc = setSetting(doc, "G", "B", "x<y&z");
    doc = setSetting(doc, "G", "A", "False");
    EXPECT_EQ(doc, "<G><A>False</A><B>x&lt;y&amp;z</B></G>");
    // The merge keeps the first document's group attributes and its keys, lets the second document
    // overwrite matching keys (B becomes 3) and appends new ones (C).
    EXPECT_EQ(mergeSettings("<G Enabled=\"True\"><A>1</A><B>2</B></G>", "<G><B>3</B><C>4</C></G>", "G"),
              "<G Enabled=\"True\"><A>1</A><B>3</B><C>4</C></G>");
    EXPECT_EQ(mergeSettings("", "", "G"), QString());
    EXPECT_EQ(groupOfDocument("<NumberFieldsSetting/>"), "NumberFieldsSetting");
    EXPECT_THROW(groupOfDocument("<broken"), std::runtime_error);
    EXPECT_THROW(groupOfDocument(""), std::runtime_error);
}

// The counter shows the loader runs only on the first lookup, and runs again only after forget.
TEST(MessageTable, ReadOnceAndChosenByCodePage)
{
    int loads = 0;
    MessageTable table([&] {
        ++loads;
        return QHash<QString, MessageTexts>{{"W000001", {"简", "繁", ""}}};
    });
    // Code page 950 picks the Traditional text. The type is matched in any case, and a short id is
    // zero-padded to six digits.
    EXPECT_EQ(table.text("W", "000001", 950), "繁");
    EXPECT_EQ(table.text("w", "1", 437), "简");  // no English text: the Simplified one
    // A message missing from the table comes back as its type and id in brackets.
    EXPECT_EQ(table.text("W", "000002", 936), "[W 000002]");
    EXPECT_EQ(loads, 1);
    table.forget();
    table.text("W", "000001", 936);
    EXPECT_EQ(loads, 2);

    MessageTable unreachable([]() -> QHash<QString, MessageTexts> { throw DispatchError("no server"); });
    // Message E000015 is answered without the loader, so it is readable even when the server is
    // unreachable. Any other message passes the loader's failure on to the caller.
    EXPECT_EQ(unreachable.text("E", "000015", 437), "The system's registry key is missing; please reinstall!");
    EXPECT_THROW(unreachable.text("E", "000001", 936), DispatchError);
}

}  // namespace
}  // namespace qx::suite
