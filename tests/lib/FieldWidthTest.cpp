#include "lib/FieldWidth.h"

#include <gtest/gtest.h>

namespace {

TEST(FieldWidth, CountsBytesOfTheDatabaseCodePage)
{
    const QPair<QString, int> cases[] = {
        {"", 0},
        {"A01", 3},
        {"会计", 4},
        {"A会", 3},
        {"\u20ac", 1} /* euro: one byte in 936 */,
        {"\u0e01", 1} /* not in the code page: one "?" */,
    };
    for (const auto& [text, width] : cases) EXPECT_EQ(FieldByteWidth(text), width) << text.toStdString();
}

TEST(FieldWidth, PadsKeysToTheFieldSizeInBytes)
{
    struct Case {
        QString text;
        int size;
        QChar fill;
        QString left, right;
    };
    const Case cases[] = {
        {"A1", 4, ' ', "  A1", "A1  "},
        {"会计", 6, ' ', "  会计", "会计  "},  // 4 bytes + 2 blanks, not 4 blanks
        {"会计", 4, ' ', "会计", "会计"},
        {"会计", 3, ' ', "会计", "会计"},           // wider than the field: unchanged
        {"A", 4, u'\u3000', "\u3000A", "A\u3000"},  // a double-byte fill never passes the size
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PadLeftToFieldSize(c.text, c.size, c.fill), c.left) << c.text.toStdString() << c.size;
        EXPECT_EQ(PadRightToFieldSize(c.text, c.size, c.fill), c.right) << c.text.toStdString() << c.size;
    }
}

TEST(FieldWidth, CutsWithoutSplittingADoubleByteCharacter)
{
    struct Case {
        QString text;
        int size;
        QString cut;
    };
    const Case cases[] = {
        {"ABCDEF", 4, "ABCD"},
        {"会计科目", 4, "会计"},
        {"会计科目", 5, "会计"},  // the third character would need bytes 5 and 6
        {"A会计", 2, "A"},
        {"A会计", 3, "A会"},
        {"会计", 10, "会计"},
        {"会计", 0, ""},
        {"\U0001F600x", 2, "\U0001F600x"},  // unconvertible: one "?" byte, kept whole
    };
    for (const Case& c : cases) EXPECT_EQ(CutToFieldSize(c.text, c.size), c.cut) << c.text.toStdString() << c.size;
}

}  // namespace
