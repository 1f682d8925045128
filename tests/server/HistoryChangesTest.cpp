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

// The versions an apply keeps in its row until they are filed.
TEST(HistoryChanges, PendingVersionsComeBackAsTheyWentIn)
{
    const QList<QList<PendingVersion>> cases{
        {},
        {{1, "I", "5A||5101||5", 2, encodeHistoryChanges({{"MB019", "", "新"}, {"MB003", "", "Y"}})}},
        {{9, "U", "", 0, ""}, {10, "D", "1:x||2:", 1, "3:ab"}, {1234567890123, "U", QString(250, u'键'), 7, "z"}},
    };
    for (const QList<PendingVersion>& versions : cases) {
        QString text;
        for (const PendingVersion& v : versions)
            appendPendingVersion(text, v.id, v.operation[0], v.key, v.fieldCount, v.changes);
        const std::optional<QList<PendingVersion>> back = decodePendingVersions(text);
        ASSERT_TRUE(back.has_value()) << text.toStdString();
        EXPECT_EQ(*back, versions) << text.toStdString();
    }
}

TEST(HistoryChanges, APendingVersionIsIdOperationKeyCountAndChanges)
{
    QString text;
    appendPendingVersion(text, 42, u'U', "5A||5101||5", 1, "5:MB0191:a1:b");
    appendPendingVersion(text, 100, u'D', "k", 0, "");
    EXPECT_EQ(text, QStringLiteral("2:421:U11:5A||5101||51:113:5:MB0191:a1:b3:1001:D1:k1:00:"));
}

TEST(HistoryChanges, DamagedPendingVersionsAreRefused)
{
    const char* damaged[] = {
        "2:421:U1:k1:1",          // no changes
        "2:4x1:U1:k1:10:",        // an id that is not a number
        "0:1:U1:k1:10:",          // an empty id
        "2:422:UD1:k1:10:",       // an operation of two letters
        "2:421:U1:k2:-10:",       // a negative field count
        "2:421:U1:k1:10:2:42",    // a second version cut short
        "19:1234567890123456789"  // a number too long
        "1:U1:k1:10:",
    };
    for (const char* text : damaged) EXPECT_FALSE(decodePendingVersions(QString::fromUtf8(text))) << text;
}

}  // namespace
