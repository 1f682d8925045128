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
struct WrittenVersion {
    char16_t operation;
    QString key;
    QList<HistoryChange> changes;
};

QString pendingText(const QList<WrittenVersion>& versions)
{
    QString text;
    for (const WrittenVersion& v : versions) {
        openPendingVersion(text, v.operation, v.key);
        for (const HistoryChange& c : v.changes) appendHistoryChange(text, c.field, c.oldValue, c.newValue);
        closePendingVersion(text);
    }
    return text;
}

TEST(HistoryChanges, PendingVersionsComeBackAsTheyWentInNumberedFromTheFirstId)
{
    const QList<QList<WrittenVersion>> cases{
        {},
        {{u'I', "5A||5101||5", {{"MB019", "", "新"}, {"MB003", "", "Y"}}}},
        {{u'U', "", {}},
         {u'D', "1:x||2:", {{"MB019", "0:", "3:ab"}}},
         {u'U', QString(250, u'键'), {{"MB019", "V2U", ""}, {"MB020", QString::fromUtf16(u"\U0001F600"), "0:"}}}},
    };
    for (const QList<WrittenVersion>& written : cases) {
        const QString text = pendingText(written);
        const std::optional<QList<PendingVersion>> back = decodePendingVersions(text, 1234567890123);
        ASSERT_TRUE(back.has_value()) << text.toStdString();
        ASSERT_EQ(back->size(), written.size()) << text.toStdString();
        for (qsizetype i = 0; i < written.size(); ++i) {
            const PendingVersion expected{1234567890123 + i, QString(QChar(written[i].operation)), written[i].key,
                                          written[i].changes.size(), encodeHistoryChanges(written[i].changes)};
            EXPECT_EQ(back->at(i), expected) << text.toStdString();
        }
    }
}

TEST(HistoryChanges, APendingVersionIsOperationKeyChangesAndAnEmptyItem)
{
    const QString text = pendingText({{u'U', "5A||5101||5", {{"MB019", "a", "b"}}}, {u'D', "k", {}}});
    EXPECT_EQ(text, QStringLiteral("V2U11:5A||5101||55:MB0191:a1:b0:D1:k0:"));
}

// Rows written before, and versions whose ids are not consecutive, name
// each version's id.
TEST(HistoryChanges, VersionsNamingTheirIdsAreReadWhateverTheFirstId)
{
    const QString text = QStringLiteral("2:421:U11:5A||5101||51:113:5:MB0191:a1:b3:1001:D1:k1:00:");
    const QList<PendingVersion> versions{{42, "U", "5A||5101||5", 1, "5:MB0191:a1:b"}, {100, "D", "k", 0, ""}};
    QString written;
    for (const PendingVersion& v : versions) appendFirstLayoutVersion(written, v);
    EXPECT_EQ(written, text);
    for (const qint64 first : {qint64(0), qint64(7), qint64(100)}) {
        const std::optional<QList<PendingVersion>> back = decodePendingVersions(text, first);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, versions);
    }
}

TEST(HistoryChanges, DamagedPendingVersionsAreRefused)
{
    const char* damaged[] = {
        // versions naming their ids
        "2:421:U1:k1:1",          // no changes
        "2:4x1:U1:k1:10:",        // an id that is not a number
        "0:1:U1:k1:10:",          // an empty id
        "2:422:UD1:k1:10:",       // an operation of two letters
        "2:421:U1:k2:-10:",       // a negative field count
        "2:421:U1:k1:10:2:42",    // a second version cut short
        "19:1234567890123456789"  // a number too long
        "1:U1:k1:10:",
        // versions numbered from the first id
        "V2U1:k",                // no empty item closing the changes
        "V2U1:k5:MB0191:a1:b",   // the same after a field
        "V2U1:k5:MB0191:a",      // a field without its new value
        "V2U9:k0:",              // a key beyond the end
        "V21:k0:",               // no operation
        "V2U1:k0:D",             // a second version cut short
        "V2U1:k0:D1:k5:MB0191",  // a length beyond the end
    };
    for (const char* text : damaged) EXPECT_FALSE(decodePendingVersions(QString::fromUtf8(text), 1)) << text;
}

}  // namespace
