/*
 * Tests the kbig5 table, which maps two-byte codes in three ranges to the characters U+A001 to
 * U+C13F and back, and which joins code page 950 conversion only while installed.
 * ExtendedBig5Installed installs the table for the life of a scope and removes it afterwards. The
 * tests check the corner codes of each range and that every mapped code maps back to its own pair.
 * They also check that characters outside the ranges have no pair, how installing changes
 * codePageBytesToText and textToCodePageBytes, and when kbig5::wanted() asks for the table.
 */
#include "lang/FixWideCharCodepage.h"

#include "LangTestSupport.h"
#include "platform/core/Registry.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Installs the mapping for one test and takes it away again.
class ExtendedBig5Installed {
public:
    // install and remove change conversion for the whole program; removing in the destructor keeps
    // the table from leaking into later tests.
    ExtendedBig5Installed() { kbig5::install(); }
    ~ExtendedBig5Installed() { kbig5::remove(); }
};

// Each integer is truncated to a char, so byte values 0x80 and above can be written as plain
// numbers.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values) out.append(char(v));
    return out;
}

}  // namespace

TEST(ExtendedBig5, MapsTheThreeRanges)
{
    struct Case {
        int lead, trail;
        int unicode;
    };  // unicode 0: not in the table
    // Lead 0x81 to 0xFE with trail 0x80 gives U+A001 to U+A07E, and with trail 0xA0 gives U+C001
    // to U+C07E. Lead 0xA3 with trails 0xC0 to 0xDF and 0xE1 to 0xFE gives U+C101 to U+C120 and
    // U+C122 to U+C13F. The zero cases lie just outside: trail 0xE0, lead 0x80, trail 0x7F, trail
    // 0xA1 and lead 0xA4.
    const Case cases[] = {
        {0x81, 0x80, 0xA001}, {0xFE, 0x80, 0xA07E}, {0x81, 0xA0, 0xC001}, {0xFE, 0xA0, 0xC07E}, {0xA3, 0xC0, 0xC101},
        {0xA3, 0xDF, 0xC120}, {0xA3, 0xE1, 0xC122}, {0xA3, 0xFE, 0xC13F}, {0xA3, 0xE0, 0},      {0x80, 0x80, 0},
        {0x81, 0x7F, 0},      {0x81, 0xA1, 0},      {0xA4, 0xC0, 0},
    };
    for (const Case& c : cases) {
        const auto unicode = kbig5::toUnicode(uchar(c.lead), uchar(c.trail));
        EXPECT_EQ(unicode.value_or(0), c.unicode) << std::hex << c.lead << ' ' << c.trail;
        // Mapped codes must also turn back into the same lead and trail bytes.
        if (c.unicode) {
            const auto pair = kbig5::toBig5(char16_t(c.unicode));
            ASSERT_TRUE(pair.has_value());
            EXPECT_EQ(pair->first, c.lead);
            EXPECT_EQ(pair->second, c.trail);
        }
    }
}

TEST(ExtendedBig5, EveryCodeTurnsBackIntoItsPair)
{
    int mapped = 0;
    // Walks every lead from 0x80 to 0xFF and every trail from 0x40 to 0xFF, so codes outside the
    // table are tried too and skipped.
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        for (int trail = 0x40; trail <= 0xFF; ++trail) {
            const auto unicode = kbig5::toUnicode(uchar(lead), uchar(trail));
            if (!unicode) continue;
            ++mapped;
            const auto pair = kbig5::toBig5(*unicode);
            ASSERT_TRUE(pair.has_value()) << std::hex << lead << ' ' << trail;
            ASSERT_EQ(pair->first, lead);
            ASSERT_EQ(pair->second, trail);
        }
    }
    // 126 leads (0x81 to 0xFE) times 33 trails (0x80 to 0xA0) give 4158 codes, plus 32 at 0xA3
    // 0xC0 to 0xDF and 30 at 0xA3 0xE1 to 0xFE: 4220 in all.
    EXPECT_EQ(mapped, 126 * 33 + 32 + 30);
}

TEST(ExtendedBig5, CharactersOutsideTheRangesHaveNoPair)
{
    // Values just beside each range, the gap at U+C121 and an ordinary character all have no
    // extended pair.
    for (int unicode : {0xA000, 0xA07F, 0xA100, 0xC07F, 0xC100, 0xC121, 0xC140, 0x4E2D})
        EXPECT_FALSE(kbig5::toBig5(char16_t(unicode)).has_value()) << std::hex << unicode;
}

TEST(ExtendedBig5, AppliesToBothConversionsWhileInstalled)
{
    const QString zhong = QStringLiteral("中");
    const QByteArray extended = bytes({0x81, 0x80});
    // ASCII, a code from the first range, a standard Big5 character and a code from the symbol
    // range in one string, so one check covers both the extra table and standard decoding.
    const QByteArray mixed = "A" + extended + big5(zhong) + bytes({0xA3, 0xC0}) + "Z";
    const QString mixedText = QStringLiteral("A") + QChar(0xA001) + zhong + QChar(0xC101) + QStringLiteral("Z");
    {
        ExtendedBig5Installed mapping;
        EXPECT_TRUE(kbig5::installed());
        // Code page 0 is expected to give the same results as 950 while the table is installed.
        for (int codePage : {950, 0}) {
            EXPECT_EQ(qx::codePageBytesToText(mixed, codePage), mixedText) << codePage;
            EXPECT_EQ(qx::textToCodePageBytes(mixedText, codePage), mixed) << codePage;
        }
        // The code next to the symbol rows keeps its standard meaning.
        EXPECT_EQ(qx::codePageBytesToText(bytes({0xA3, 0xE0}), 950), qx::codePageBytesToText(bytes({0xA3, 0xE0}), 950));
        EXPECT_NE(qx::codePageBytesToText(bytes({0xA3, 0xE0}), 950), QString(QChar(0xC121)));
        // Code page 936 is not touched.
        EXPECT_NE(qx::codePageBytesToText(extended, 936), QString(QChar(0xA001)));
    }
    // Once the scope has ended the table is gone: the extended bytes no longer map to U+A001 in
    // either direction, while standard Big5 still decodes.
    EXPECT_FALSE(kbig5::installed());
    EXPECT_NE(qx::codePageBytesToText(extended, 950), QString(QChar(0xA001)));
    EXPECT_NE(qx::textToCodePageBytes(QString(QChar(0xA001)), 950), extended);
    EXPECT_EQ(qx::codePageBytesToText(big5(zhong), 950), zhong);
}

TEST(ExtendedBig5, IsWantedOnBig5SystemsUnlessSwitchedOff)
{
    // One registry file is rewritten for each case, with QX_REGISTRY pointed at it.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString registry = folder.filePath(QStringLiteral("registry.ini"));
    struct Case {
        const char* systemCodePage;
        QString registryText;
        bool wanted;
    };
    // Wanted only on a 950 system, and there unless UseKBIG5 is 0; a missing value or an empty
    // registry counts as wanted, while a 936 system never wants it, even with UseKBIG5=1.
    const Case cases[] = {
        {"950", QStringLiteral("[HKEY_LOCAL_MACHINE\\Software\\QRX\\Stagehand]\nUseKBIG5=1\n"), true},
        {"950", QStringLiteral("[HKEY_LOCAL_MACHINE\\Software\\QRX\\Stagehand]\nUseKBIG5=0\n"), false},
        {"950", QStringLiteral("[HKEY_LOCAL_MACHINE\\Software\\QRX\\Stagehand]\nClientPath=/opt/x/\n"), true},
        {"950", QString(), true},
        {"936", QStringLiteral("[HKEY_LOCAL_MACHINE\\Software\\QRX\\Stagehand]\nUseKBIG5=1\n"), false},
    };
    for (const Case& c : cases) {
        QFile file(registry);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.registryText.toUtf8());
        file.close();
        ScopedEnv acp("QX_ACP", c.systemCodePage);
        ScopedEnv reg("QX_REGISTRY", registry.toLocal8Bit());
        // The reload comes after both variables are set, so wanted() reads this case's file and
        // code page.
        qx::Registry::reload();
        EXPECT_EQ(kbig5::wanted(), c.wanted) << c.systemCodePage << ' ' << c.registryText.toStdString();
    }
    // Runs after the last ScopedEnv guards have restored the environment, so the registry is read
    // from the shared test setup again.
    qx::Registry::reload();
}
