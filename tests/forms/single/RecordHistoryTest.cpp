// The history answers of the application server read into versions and
// deleted records, and the values a restore puts back.

#include "forms/single/RecordHistory.h"

#include <gtest/gtest.h>

namespace {

using qx::Variant;

// A change is a three-element array: field name, value before, value after.
Variant Change(const char* field, const Variant& before, const Variant& after)
{
    return Variant::array({Variant(QLatin1String(field)), before, after});
}

// A version is an eight-element array: id, time, user, group, operation, client address, session,
// and the array of changes. The checks on versions[0] follow this order.
Variant Version(const char* id, const char* operation, const QList<Variant>& changes)
{
    return Variant::array({Variant(QLatin1String(id)), Variant(QStringLiteral("2026-12-14 10:00:00")),
                           Variant(QStringLiteral("CLERK")), Variant(QStringLiteral("G01")),
                           Variant(QLatin1String(operation)), Variant(QStringLiteral("127.0.0.1")),
                           Variant(QStringLiteral("7")), Variant::array(changes)});
}

Variant S(const char* text)
{
    return Variant(QLatin1String(text));
}

// A record inserted, changed twice, newest first.
QList<TRecordVersion> ThreeVersions()
{
    // The lower-case "mb019" in the newest version checks that field names are upper-cased on
    // reading.
    return ParseRecordHistory(Variant::array({
        Version("3", "U", {Change("MB048", S("2"), S("1")), Change("mb019", S("second"), S("third"))}),
        Version("2", "U", {Change("MB048", S("1"), S("2")), Change("MB019", S("first"), S("second"))}),
        Version("1", "I",
                {Change("MB002", Variant::null(), S("5201")), Change("MB048", Variant::null(), S("1")),
                 Change("MB019", Variant::null(), S("first")), Change("MB006", Variant::null(), S("1401"))}),
    }));
}

QString Texts(const QMap<QString, Variant>& values)
{
    QStringList lines;
    // A QMap iterates in key order, so the text lists the fields sorted by name, with nulls shown
    // as <null>.
    for (auto it = values.begin(); it != values.end(); ++it)
        lines << it.key() + QLatin1Char('=') + (it.value().isNull() ? QStringLiteral("<null>") : it.value().toString());
    return lines.join(QLatin1Char(' '));
}

TEST(RecordHistory, VersionsAreReadWithTheirChangesInOrder)
{
    const QList<TRecordVersion> versions = ThreeVersions();
    ASSERT_EQ(versions.size(), 3);
    EXPECT_EQ(versions[0].applyId, "3");
    EXPECT_EQ(versions[0].operation, QLatin1Char('U'));
    EXPECT_EQ(versions[2].operation, QLatin1Char('I'));
    EXPECT_EQ(versions[0].at, "2026-12-14 10:00:00");
    EXPECT_EQ(versions[0].user, "CLERK");
    EXPECT_EQ(versions[0].group, "G01");
    EXPECT_EQ(versions[0].clientAddress, "127.0.0.1");
    EXPECT_EQ(versions[0].sessionId, "7");
    ASSERT_EQ(versions[0].changes.size(), 2);
    EXPECT_EQ(versions[0].changes[1].field, "MB019");  // names upper case
    EXPECT_EQ(versions[0].changes[1].oldValue.toString(), "second");
    EXPECT_TRUE(versions[2].changes[0].oldValue.isNull());
    // A null answer and an empty array both give no versions, and neither throws.
    EXPECT_TRUE(ParseRecordHistory(Variant::null()).isEmpty());
    EXPECT_TRUE(ParseRecordHistory(Variant::array({})).isEmpty());
}

TEST(RecordHistory, RestoringAVersionUndoesEveryLaterChange)
{
    const QList<TRecordVersion> versions = ThreeVersions();
    const struct {
        int index;
        const char* values;
    } cases[] = {
        {0, "MB019=third MB048=1"},
        {1, "MB019=second MB048=2"},
        // The insert's own values, the later changes undone to the first.
        {2, "MB002=5201 MB006=1401 MB019=first MB048=1"},
    };
    // Index 0 is the newest version and gives the current values. Index 1 undoes version 3, and
    // index 2 undoes versions 3 and 2. MB002 and MB006 were set only by the insert, so they stay.
    for (const auto& c : cases)
        EXPECT_EQ(Texts(ValuesAfterVersion(versions, c.index)), QLatin1String(c.values)) << c.index;
    // An index outside 0..2 throws std::out_of_range, and nothing is returned.
    EXPECT_THROW(ValuesAfterVersion(versions, 3), std::out_of_range);
    EXPECT_THROW(ValuesAfterVersion(versions, -1), std::out_of_range);
}

TEST(RecordHistory, OnlyInsertsAndChangesCanBeRestored)
{
    TRecordVersion version;
    // Only 'I' and 'U' can be restored, while 'D' and any other letter cannot.
    for (const auto& [operation, restorable] :
         {std::pair{'I', true}, std::pair{'U', true}, std::pair{'D', false}, std::pair{'X', false}}) {
        version.operation = QLatin1Char(operation);
        EXPECT_EQ(IsRestorable(version), restorable) << operation;
    }
}

TEST(RecordHistory, DeletedRecordsCarryTheirKeyAndLastValues)
{
    // A deleted record is id, time, user, the array of key values, and the array of field and
    // value pairs. Here too "mb019" reads back upper-cased.
    const QList<TDeletedRecord> records = ParseDeletedRecords(Variant::array({Variant::array(
        {S("9"), S("2026-12-13 09:30:00"), S("ADMIN"), Variant::array({S("1"), S("5299"), S("1")}),
         Variant::array({Variant::array({S("MB002"), S("5299")}), Variant::array({S("mb019"), S("gone")})})})}));
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].applyId, "9");
    EXPECT_EQ(records[0].at, "2026-12-13 09:30:00");
    EXPECT_EQ(records[0].user, "ADMIN");
    EXPECT_EQ(records[0].keyValues, QStringList({"1", "5299", "1"}));
    EXPECT_EQ(Texts(records[0].fields), "MB002=5299 MB019=gone");
}

TEST(RecordHistory, AnAnswerOfAnotherShapeIsRefusedByName)
{
    const struct {
        const char* what;
        Variant answer;
        bool deleted;
    } cases[] = {
        {"the history", S("not a list"), false},
        {"a version", Variant::array({Variant::array({S("1"), S("2026-12-14 10:00:00")})}), false},
        {"the changes of a version",
         Variant::array({Variant::array({S("1"), S("t"), S("U"), S("G"), S("U"), S("a"), S("s"), S("x")})}), false},
        {"a field change", Variant::array({Version("1", "U", {Variant::array({S("MB019")})})}), false},
        {"a deleted record", Variant::array({Variant::array({S("9")})}), true},
        {"a field of a deleted record",
         Variant::array({Variant::array({S("9"), S("t"), S("u"), Variant::array({}), Variant::array({S("MB002")})})}),
         true},
    };
    for (const auto& c : cases) {
        try {
            // The void casts give both branches of the conditional the same type. Either parse
            // must throw before the ADD_FAILURE is reached.
            c.deleted ? void(ParseDeletedRecords(c.answer)) : void(ParseRecordHistory(c.answer));
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const RecordHistoryError& e) {
            // The error text has to name the part that failed, as given in c.what.
            EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QLatin1String(c.what)), -1) << e.what();
        }
    }
}

TEST(RecordHistory, TimesAndPeriodDatesFollowTheScreensDateFormat)
{
    const struct {
        int format;
        const char* separator;
        const char* shown;    // of 2026-03-07 14:05:09
        const char* entered;  // the same day typed
    } cases[] = {
        {1, "/", "2026/03/07 14:05:09", "2026/03/07"},
        {2, "-", "03-07-2026 14:05:09", "03-07-2026"},
        {3, ".", "07.03.2026 14:05:09", "07.03.2026"},
        {5, "/", "115/03/07 14:05:09", "115/03/07"},
    };
    for (const auto& c : cases) {
        const QString separator = QLatin1String(c.separator);
        EXPECT_EQ(VersionTimeText(QStringLiteral("2026-03-07 14:05:09"), c.format, separator), QLatin1String(c.shown));
        // A typed date comes back as yyyyMMdd in every format. Blank text gives an empty string,
        // and text that cannot be read gives nullopt.
        EXPECT_EQ(PeriodDate(QLatin1String(c.entered), c.format, separator), QStringLiteral("20260307")) << c.format;
        EXPECT_EQ(PeriodDate(QStringLiteral("  "), c.format, separator), QString());
        EXPECT_EQ(PeriodDate(QStringLiteral("yesterday"), c.format, separator), std::nullopt);
    }
    // A day that does not exist, such as February 31, gives nullopt as well.
    EXPECT_EQ(PeriodDate(QStringLiteral("2026/02/31"), 1, QStringLiteral("/")), std::nullopt);
    // A time that does not parse is shown as it is.
    EXPECT_EQ(VersionTimeText(QStringLiteral("soon"), 1, QStringLiteral("/")), QStringLiteral("soon"));
}

}  // namespace
