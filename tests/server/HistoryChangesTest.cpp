// The encoding of a version's changed fields in one column: every text comes
// back as it went in, whatever it holds, and a damaged column is noticed
// instead of being read as other fields.

#include "core/HistoryChanges.h"

#include <gtest/gtest.h>

using namespace qx::server;

namespace {

TEST(HistoryChanges, EveryTextComesBackAsItWentIn)
{
    const QList<QList<HistoryChange>> cases{
        {},
        {{"MB019", "", "新"}},
        {{"MB019", "3:ab", "12:"}, {"MB003", "Y", ""}},  // texts that look like the encoding itself
        {{"MB019", QString(300, u'长'), "a\tb\nc\\d"}, {"", "", ""}},
        {{"MB001", QString::fromUtf16(u"\U0001F600x"), "0"}},  // a character of two UTF-16 units
    };
    for (const QList<HistoryChange>& changes : cases) {
        const QString text = encodeHistoryChanges(changes);
        const std::optional<QList<HistoryChange>> back = decodeHistoryChanges(text);
        ASSERT_TRUE(back.has_value()) << text.toStdString();
        EXPECT_EQ(*back, changes) << text.toStdString();
    }
}

TEST(HistoryChanges, TheLayoutIsLengthColonText)
{
    EXPECT_EQ(encodeHistoryChanges({{"MB019", "旧", "new"}}), QStringLiteral("5:MB0191:旧3:new"));
    EXPECT_EQ(encodeHistoryChanges({{"MB019", "", "twelve chars"}, {"MB003", QString(105, u'y'), "Y"}}),
              QStringLiteral("5:MB0190:12:twelve chars5:MB003105:") + QString(105, u'y') + QStringLiteral("1:Y"));
    EXPECT_EQ(encodeHistoryChanges({}), QString());
}

TEST(HistoryChanges, DamagedTextIsRefused)
{
    const char* damaged[] = {
        "5:MB019",                 // a field without its values
        "5:MB0191:a",              // a field without its new value
        "5:MB0191:a9:b",           // a length beyond the end
        "5MB0191:a1:b",            // no colon after the length
        ":MB0191:a1:b",            // no length
        "x:MB0191:a1:b",           // not a length
        "99999999999999999999:a",  // a length beyond any text
        "5:MB0191:a1:b1:",         // a trailing item
        "-1:a1:b1:c",              // a negative length
    };
    for (const char* text : damaged) EXPECT_FALSE(decodeHistoryChanges(QString::fromUtf8(text))) << text;
}

}  // namespace
