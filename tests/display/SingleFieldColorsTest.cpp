// Key list reading and the key and required colours.

#include "display/SingleFieldColors.h"

#include <gtest/gtest.h>

namespace {

TEST(SingleFieldColors, KeyListNames)
{
    // Names are split at commas and trimmed. A trailing word such as DESC is dropped, and empty
    // pieces are skipped.
    EXPECT_EQ(KeyFieldNames("MB001,MB002"), QStringList({"MB001", "MB002"}));
    EXPECT_EQ(KeyFieldNames("MB001 DESC, MB002 ,"), QStringList({"MB001", "MB002"}));
    EXPECT_TRUE(KeyFieldNames("").isEmpty());
}

TEST(SingleFieldColors, KeyFieldsAreWholeNames)
{
    struct Case {
        QString keys, field;
        bool key;
    };
    // Matching ignores letter case but needs the whole name. B002 and MB00 are only parts of
    // MB002, and an empty field or an empty key list never matches.
    const Case cases[] = {
        {"MB002", "MB002", true}, {"MB001,MB002", "mb002", true}, {"MB001 DESC,MB002", "MB001", true},
        {"MB002", "B002", false},  // a tail of a key name is not a key
        {"MB002", "MB00", false}, {"MB002", "", false},           {"", "MB002", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsKeyField(c.keys, c.field), c.key) << c.field.toStdString();
}

TEST(SingleFieldColors, ColourByKindOfControl)
{
    using K = FieldColorControl;
    // A field that is both key and required takes the key colour. KeyColorOnly controls show only
    // the key colour, so a field that is only required gets none there.
    EXPECT_EQ(FieldControlColor(true, true, K::Edit), kKeyFieldColor);
    EXPECT_EQ(FieldControlColor(false, true, K::Edit), kRequiredFieldColor);
    EXPECT_EQ(FieldControlColor(true, false, K::KeyColorOnly), kKeyFieldColor);
    EXPECT_EQ(FieldControlColor(false, true, K::KeyColorOnly), std::nullopt);
    EXPECT_EQ(FieldControlColor(false, false, K::Edit), std::nullopt);
    EXPECT_EQ(kKeyFieldColor, QColor(0, 200, 200));
    EXPECT_EQ(kRequiredFieldColor, QColor(255, 255, 175));
}

}  // namespace
