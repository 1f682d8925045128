/*
 * Tests the GB/Big5 language table: how byte pairs are numbered into table indexes, how
 * TLanguageTable converts in both directions, and how the table file is found in a list of
 * folders. tableText writes one line per index, so an entry placed at a character's index lands
 * exactly in that character's slot. Tables are built from text, from the generated file in the bin
 * folder, or through LoadLanguageTable. The free GBToBig5 and Big5ToGB functions are checked after
 * ReloadLanguageTables.
 */
#include "lang/LanguageTableIndex.h"
#include "lang/Language_Convert.h"

#include "LangTestSupport.h"
#include "platform/widgets/ScriptedPresenter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

using Entries = std::map<int, QString>;

// A table file text with the given number of lines per group; the entries
// map line numbers to values, every other line has an empty value.
QString tableText(int big5Lines, const Entries& big5Entries, int gbLines, const Entries& gbEntries)
{
    // Every line written below adds one entry, blank value or not, so line i of a group is index
    // i; the blank line between groups is not an entry.
    QString text = QStringLiteral("[BIG5]\n");
    for (int i = 0; i < big5Lines; ++i)
        text += QStringLiteral("BIG5=%1\n").arg(big5Entries.count(i) ? big5Entries.at(i) : QString());
    text += QStringLiteral("\n[GB]\n");
    for (int i = 0; i < gbLines; ++i)
        text += QStringLiteral("GB=%1\n").arg(gbEntries.count(i) ? gbEntries.at(i) : QString());
    return text;
}

int gbIndexOf(const QString& ch)
{
    // gb and big5 are expected to give a two-byte pair here; a single-byte result would make the
    // second read go past the end.
    const QByteArray bytes = gb(ch);
    return langtable::gbIndex(uchar(bytes[0]), uchar(bytes[1]));
}

int big5IndexOf(const QString& ch)
{
    const QByteArray bytes = big5(ch);
    return langtable::big5Index(uchar(bytes[0]), uchar(bytes[1]));
}

QString generatedTablePath()
{
    return QDir(binFolder()).filePath(QStringLiteral("Language"));
}

}  // namespace

TEST(LanguageTableIndex, NumbersGBThenItsExtensionAreas)
{
    struct Case {
        int lead, trail, index;
    };
    // Worked numbers: A9FE is 8×94+93 = 845, and B0A1 is 15×94 = 1410, so rows AA–AF keep their
    // slots even though they give -1. F7FE is 86×94+93 = 8177, and the extension areas start right
    // after it at 8178. The count 22729 is one past the last index, 22728.
    const Case cases[] = {
        {0xA1, 0xA1, 0},     {0xA9, 0xFE, 845},   {0xAA, 0xA1, -1},    {0xB0, 0xA1, 1410},  {0xF7, 0xFE, 8177},
        {0x81, 0x40, 8178},  {0xA0, 0xFE, 14289}, {0xAA, 0x40, 14290}, {0xFE, 0xA0, 22534}, {0xA8, 0x40, 22535},
        {0xA9, 0xA0, 22728}, {0xA1, 0x40, -1},    {0x82, 0x30, -1},    {0xF8, 0xA1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(langtable::gbIndex(uchar(c.lead), uchar(c.trail)), c.index) << std::hex << c.lead << ' ' << c.trail;
    EXPECT_EQ(langtable::kGBIndexCount, 22729);
}

TEST(LanguageTableIndex, NumbersBig5From0xA140)
{
    struct Case {
        int lead, trail, index;
    };
    // Each row has 157 slots, 0x40–0x7E (63) then 0xA1–0xFE (94), so A1A1 follows A17E directly at
    // 63. FEFE is 93×157+156 = 14757.
    const Case cases[] = {
        {0xA1, 0x40, 0},     {0xA1, 0x7E, 62}, {0xA1, 0xA1, 63}, {0xA2, 0x40, 157},
        {0xFE, 0xFE, 14757}, {0xA0, 0xFE, -1}, {0x81, 0x40, -1}, {0xA4, 0x80, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(langtable::big5Index(uchar(c.lead), uchar(c.trail)), c.index) << std::hex << c.lead << ' ' << c.trail;
}

TEST(LanguageTable, TheEuroByteBecomesItsBig5PairAndBack)
{
    const QByteArray euro("\x80", 1);
    const QByteArray euroBig5("\xA3\xE1", 2);
    // Even the empty table maps the euro byte, so this pair needs no table entry.
    const TLanguageTable empty;
    const TLanguageTable full = TLanguageTable::fromFile(generatedTablePath());
    for (const TLanguageTable* table : {&empty, &full}) {
        EXPECT_EQ(table->GBToBig5("A" + euro + "B"), "A" + euroBig5 + "B");
        EXPECT_EQ(table->Big5ToGB("A" + euroBig5 + "B"), "A" + euro + "B");
    }
}

TEST(LanguageTable, EntriesOnlyCountBelowTheTableSize)
{
    // 中 is D6D0 in GB and A4A4 in Big5; the tables below give it the
    // made-up code ABCD so that the table route can be told apart from the
    // Unicode route.
    const QString zhong = QStringLiteral("中");
    // Line counts are these indexes plus c.lines: with 1 the entry is the last line, with 0 the
    // entry's line is never written and the table ends just before it.
    const int gbAt = gbIndexOf(zhong);
    const int big5At = big5IndexOf(zhong);
    struct Case {
        const char* what;
        int lines;
        QString value;
        QByteArray gbToBig5;
        QByteArray big5ToGB;
    };
    // "$ABCD" is read as the hexadecimal pair AB CD; a blank or non-hexadecimal value falls back
    // to the Unicode route, as does an index outside the table.
    const Case cases[] = {
        {"last entry of the table", 1, QStringLiteral("$ABCD"), "\xAB\xCD", "\xAB\xCD"},
        {"index equal to the size", 0, QStringLiteral("$ABCD"), big5(zhong), gb(zhong)},
        {"blank entry", 1, QStringLiteral("$    "), big5(zhong), gb(zhong)},
        {"entry that is no hexadecimal code", 1, QStringLiteral("$XYZW"), big5(zhong), gb(zhong)},
    };
    for (const Case& c : cases) {
        const TLanguageTable table = TLanguageTable::fromText(
            tableText(big5At + c.lines, {{big5At, c.value}}, gbAt + c.lines, {{gbAt, c.value}}));
        EXPECT_EQ(table.GBToBig5(gb(zhong)), c.gbToBig5) << c.what;
        EXPECT_EQ(table.Big5ToGB(big5(zhong)), c.big5ToGB) << c.what;
    }
}

TEST(LanguageTable, GroupsAreFilledByTheirPrefix)
{
    // Only lines starting with a group's prefix count, so "BIG5A141=" is a Big5 entry and the
    // blank line is not a GB one. Index 0 is A1A1 in GB and A140 in Big5.
    const TLanguageTable table =
        TLanguageTable::fromText(QStringLiteral("[GB]\nGB=$AAAA\n\nGB=\n[BIG5]\nBIG5=$BBBB\nBIG5A141=\nBIG5=\n"));
    EXPECT_EQ(table.gbCount(), 2);
    EXPECT_EQ(table.big5Count(), 3);
    EXPECT_EQ(table.GBToBig5("\xA1\xA1"), "\xAA\xAA");
    EXPECT_EQ(table.Big5ToGB("\xA1\x40"), "\xBB\xBB");
}

TEST(LanguageTable, BytesThatFormNoCharacterAreCopied)
{
    const TLanguageTable table = TLanguageTable::fromFile(generatedTablePath());
    struct Case {
        QByteArray in;
        QByteArray gbToBig5;
        QByteArray big5ToGB;
    };
    // A lead byte with nothing after it, or followed by 0x7F, forms no character in either code
    // and is copied unchanged.
    const Case cases[] = {
        {"plain ASCII", "plain ASCII", "plain ASCII"},
        {QByteArray("x\xB0", 2), QByteArray("x\xB0", 2), QByteArray("x\xB0", 2)},  // lead byte at the end
        {QByteArray("\xB0\x7F", 2), QByteArray("\xB0\x7F", 2), QByteArray("\xB0\x7F", 2)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(table.GBToBig5(c.in), c.gbToBig5);
        EXPECT_EQ(table.Big5ToGB(c.in), c.big5ToGB);
    }
}

TEST(LanguageTable, GeneratedTableConvertsVoucherTexts)
{
    const TLanguageTable table = TLanguageTable::fromFile(generatedTablePath());
    // The generated file holds one line for every index either numbering can give.
    EXPECT_EQ(table.big5Count(), langtable::kBig5IndexCount);
    EXPECT_EQ(table.gbCount(), langtable::kGBIndexCount);
    struct Case {
        QString simplified;
        QString traditional;
    };
    const Case cases[] = {
        {QStringLiteral("凭证"), QStringLiteral("憑證")},
        {QStringLiteral("单据性质 MB002：会计凭证"), QStringLiteral("單據性質 MB002：會計憑證")},
        {QStringLiteral("借方科目、贷方科目"), QStringLiteral("借方科目、貸方科目")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(table.GBToBig5(gb(c.simplified)), big5(c.traditional)) << c.simplified.toStdString();
        EXPECT_EQ(table.Big5ToGB(big5(c.traditional)), gb(c.simplified)) << c.traditional.toStdString();
    }
}

TEST(LanguageTableFile, IsLookedForInTheFoldersInOrder)
{
    QTemporaryDir first, second;
    ASSERT_TRUE(first.isValid() && second.isValid());
    // Only the second folder gets the file, so the first is searched without success before it is
    // found.
    QFile file(QDir(second.path()).filePath(QStringLiteral("Language")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(tableText(0, {}, 1, {{0, QStringLiteral("$ABCD")}}).toLatin1());
    file.close();

    QString problem;
    const TLanguageTable table = LoadLanguageTable({first.path(), second.path()}, problem);
    EXPECT_TRUE(problem.isEmpty());
    EXPECT_EQ(table.gbCount(), 1);
    EXPECT_EQ(table.GBToBig5("\xA1\xA1"), "\xAB\xCD");
}

TEST(LanguageTableFile, AMissingFileLeavesEmptyTablesAndSaysSo)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    QString problem;
    const TLanguageTable table = LoadLanguageTable({empty.path()}, problem);
    EXPECT_TRUE(table.isEmpty());
    // The problem text is compared exactly.
    EXPECT_EQ(problem, QStringLiteral("Can't find file Language !!"));
    // Everything still converts, character by character through Unicode.
    EXPECT_EQ(table.GBToBig5(gb(QStringLiteral("中文"))), big5(QStringLiteral("中文")));
}

TEST(LanguageTableFile, ProcessTablesComeFromTheProgramFolder)
{
    // The scripted presenter records messages instead of showing them; none means the file was
    // found in the program folder.
    qx::ScopedScriptedPresenter presenter;
    ReloadLanguageTables();
    EXPECT_EQ(GBToBig5(gb(QStringLiteral("凭证"))), big5(QStringLiteral("憑證")));
    EXPECT_EQ(Big5ToGB(big5(QStringLiteral("憑證"))), gb(QStringLiteral("凭证")));
    EXPECT_TRUE(presenter->messages().isEmpty());
}
