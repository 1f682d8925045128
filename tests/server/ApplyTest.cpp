// Applying change logs: one transaction, reconcile errors, no lost update,
// duplicate keys, bad values.

#include "ServerTestSupport.h"

#include "core/UpdateApplier.h"
#include "platform/core/Dispatch.h"

#include <QDate>

using namespace qx;
using namespace qx::server;
using namespace qx::server::test;

namespace {

// The change-log fields the screen sends for a setting (a subset of the
// packet is enough: missing columns keep their values or defaults).
QList<FieldDef> settingFields()
{
    // The order of these fields fixes every position used below: the value lists of inserted,
    // changed and removed follow it, and the tests read current[4] as UDF51, current[5] as
    // COMPANY, and serverValues[3] and [6] as MB019 and FLAG.
    return {FieldDef{"MB001", FieldType::String, 2, true, false, true},
            FieldDef{"MB002", FieldType::String, 4, true, false, true},
            FieldDef{"MB020", FieldType::String, 1, true, false, true},
            FieldDef{"MB019", FieldType::String, 255},
            FieldDef{"UDF51", FieldType::Float},
            FieldDef{"COMPANY", FieldType::String, 10},
            FieldDef{"FLAG", FieldType::Float},
            FieldDef{"MB002C", FieldType::String, 10, false, true}};
}

DeltaRecord inserted(const QString& type, const QString& note)
{
    // An insert has no original values. Its key is "5A", the given type and "5"; every other field
    // takes a fixed value, including FLAG 1.0, so later changes of a record inserted here must
    // send 1 as the FLAG they read.
    return {UpdateKind::Insert, {}, {"5A", type, "5", note, 1.5, "DEMO", 1.0, "ignored"}};
}

DeltaRecord changed(const QString& type, double flag, const QString& oldNote, const QString& newNote)
{
    // The original values are what the client read, with FLAG as read. In the new values an empty
    // Variant() leaves a field unchanged, and FLAG is raised by one. A stored FLAG that no longer
    // equals the original makes the server refuse the record with kChangedByOther. For example,
    // after one save of 5102 the stored FLAG is 2, so changed("5102", 1, ...) is refused.
    return {UpdateKind::Modify,
            {"5A", type, "5", oldNote, 0.0, "DEMO", flag, Variant()},
            {Variant(), Variant(), Variant(), newNote, Variant(), Variant(), flag + 1, Variant()}};
}

DeltaRecord removed(const QString& type, double flag, const QString& note)
{
    // A delete carries only the original values. Its FLAG is checked the same way, so a delete
    // based on a stale FLAG is refused like a change.
    return {UpdateKind::Delete, {"5A", type, "5", note, 0.0, "DEMO", flag, Variant()}, {}};
}

Delta delta(QList<DeltaRecord> records)
{
    return Delta{settingFields(), std::move(records)};
}

class Apply : public ServerTest {
protected:
    // Both helpers read through direct(), not through the server session. A missing row yields an
    // invalid value: note() then returns an empty string and exists() returns false.
    QString note(const QString& type)
    {
        return direct().selectValue("SELECT \"MB019\" FROM \"KPVMB\" WHERE \"MB002\" = ?", {type}).toString();
    }
    bool exists(const QString& type)
    {
        return direct().selectValue("SELECT 1 FROM \"KPVMB\" WHERE \"MB002\" = ?", {type}).isValid();
    }
};

TEST_P(Apply, InsertsChangesAndDeletesGoTogether)
{
    auto server = loggedIn();
    const ApplyResult result =
        applyDelta(server, "pvdMain",
                   delta({inserted("5901", "新的设置   "), changed("5101", 1, "生产入库分录", "改过"),
                          removed("5102", 1, "委外入库汇总")}));
    // The log holds an insert, a change and a delete, and all of them must commit in one apply.
    EXPECT_TRUE(result.applied);
    EXPECT_EQ(result.errorCount, 0);
    EXPECT_EQ(note("5901"), QString("新的设置"));  // stored right-trimmed
    EXPECT_EQ(direct().selectValue("SELECT \"UDF51\" FROM \"KPVMB\" WHERE \"MB002\" = '5901'").toDouble(), 1.5);
    EXPECT_EQ(note("5101"), QString("改过"));
    EXPECT_EQ(direct().selectValue("SELECT \"FLAG\" FROM \"KPVMB\" WHERE \"MB002\" = '5101'").toDouble(), 2.0);
    EXPECT_FALSE(exists("5102"));
    // The new row is the company's and shows in the next open.
    EXPECT_EQ(column(openProvider(server, "pvdMain", "KPVMB.MB002 = '5901'"), "COMPANY"), QStringList({"DEMO"}));
}

TEST_P(Apply, AnyFailureWithoutToleranceRollsEverythingBack)
{
    auto server = loggedIn();
    const QStringList before = tableRows(direct(), "KPVMB");
    // Records 0 and 1 are valid on their own: the change of 5102 sends FLAG 1, as stored. Record 2
    // repeats the stored key 5101, so the test checks that the duplicate is reported under its own
    // zero-based index 2 and that the earlier records are undone with it.
    const ApplyResult result =
        applyDelta(server, "pvdMain",
                   delta({inserted("5901", "good"), changed("5102", 1, "委外入库汇总", "x"), inserted("5101", "dup")}));
    EXPECT_FALSE(result.applied);
    ASSERT_EQ(result.errors.size(), 1);
    EXPECT_EQ(result.errors[0].recordIndex, 2);
    EXPECT_EQ(result.errors[0].kind, UpdateKind::Insert);
    EXPECT_EQ(result.errors[0].errorCode, kDuplicateKey);
    EXPECT_TRUE(result.errors[0].message.contains("MB002=5101")) << result.errors[0].message.toStdString();
    EXPECT_EQ(tableRows(direct(), "KPVMB"), before);
}

TEST_P(Apply, ToleratedFailuresKeepTheGoodRecords)
{
    auto server = loggedIn();
    // A maxErrors of -1 tolerates any number of failures. Record 0 fails, yet records 1 and 2
    // commit, and the stored 5101 keeps its note.
    const ApplyResult result =
        applyDelta(server, "pvdMain",
                   delta({inserted("5101", "dup"), inserted("5901", "good"), inserted("5902", "good too")}), -1);
    EXPECT_TRUE(result.applied);
    EXPECT_EQ(result.errorCount, 1);
    EXPECT_EQ(result.errors[0].recordIndex, 0);
    EXPECT_TRUE(exists("5901") && exists("5902"));
    EXPECT_EQ(note("5101"), QString("生产入库分录"));

    // With a limit of one error, the second failure undoes the whole apply.
    const ApplyResult limited = applyDelta(
        server, "pvdMain", delta({inserted("5101", "dup"), inserted("5903", "good"), inserted("5102", "dup")}), 1);
    // Both duplicates are still counted in errorCount, although the apply stops being applied once
    // the second exceeds the limit.
    EXPECT_FALSE(limited.applied);
    EXPECT_EQ(limited.errorCount, 2);
    EXPECT_FALSE(exists("5903"));
}

TEST_P(Apply, SecondWriterOfARecordIsRefusedAndTheFirstChangeKept)
{
    // Two sessions of a user who may change the record (rights are not what
    // this is about).
    auto first = loggedIn();
    // Both sessions start from the stored FLAG 1, so the second session's records below carry a
    // FLAG the first session has already raised to 2.
    auto second = loggedIn();
    // Both read FLAG 1; the first saves.
    ASSERT_TRUE(applyDelta(first, "pvdMain", delta({changed("5102", 1, "委外入库汇总", "first")})).applied);

    const ApplyResult change = applyDelta(second, "pvdMain", delta({changed("5102", 1, "委外入库汇总", "second")}));
    EXPECT_FALSE(change.applied);
    ASSERT_EQ(change.errors.size(), 1);
    EXPECT_EQ(change.errors[0].errorCode, kChangedByOther);
    // The reconcile handler sees the record as it is now.
    ASSERT_EQ(change.errors[0].serverValues.size(), settingFields().size());
    EXPECT_EQ(change.errors[0].serverValues[3].toString(), QString("first"));
    EXPECT_EQ(change.errors[0].serverValues[6].toDouble(), 2.0);

    // The delete sends FLAG 1 while 2 is stored, so it is refused as well and the first session's
    // note stays.
    const ApplyResult deletion = applyDelta(second, "pvdMain", delta({removed("5102", 1, "委外入库汇总")}));
    EXPECT_EQ(deletion.errors.value(0).errorCode, kChangedByOther);
    EXPECT_EQ(note("5102"), QString("first"));

    // Once deleted, a late change says so and carries no record.
    ASSERT_TRUE(applyDelta(first, "pvdMain", delta({removed("5102", 2, "first")})).applied);
    // The first session deletes with FLAG 2, the value its own change stored. The second session's
    // change then finds no row at all, which is reported apart from a changed row.
    const ApplyResult late = applyDelta(second, "pvdMain", delta({changed("5102", 2, "first", "late")}));
    EXPECT_EQ(late.errors.value(0).errorCode, kDeletedByOther);
    EXPECT_TRUE(late.errors.value(0).serverValues.isEmpty());
    EXPECT_FALSE(exists("5102"));
}

// A change log led by a change another user overtook: without tolerance
// nothing of it is applied; with tolerance the rest is.
TEST_P(Apply, AStaleFirstChangeFailsAloneOnlyWhenFailuresAreTolerated)
{
    auto first = loggedIn();
    auto second = loggedIn();
    ASSERT_TRUE(applyDelta(first, "pvdMain", delta({changed("5102", 1, "委外入库汇总", "first")})).applied);
    const struct {
        int maxErrors;
        const char* inserted;
        bool applied;
    } cases[] = {{0, "5901", false}, {-1, "5902", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxErrors);
        const ApplyResult result =
            applyDelta(second, "pvdMain",
                       delta({changed("5102", 1, "委外入库汇总", "second"), inserted(c.inserted, "new")}), c.maxErrors);
        EXPECT_EQ(result.applied, c.applied);
        ASSERT_EQ(result.errors.size(), 1);
        EXPECT_EQ(result.errors[0].recordIndex, 0);
        EXPECT_EQ(result.errors[0].errorCode, kChangedByOther);
        EXPECT_EQ(result.errors[0].serverValues.value(3).toString(), QString("first"));
        EXPECT_EQ(exists(c.inserted), c.applied);
    }
    EXPECT_EQ(note("5102"), QString("first"));
}

TEST_P(Apply, ARefusalTellsWhoChangedTheRecordAndWhen)
{
    // The stamped columns are never written from the change log, but the
    // record reported with a refusal names the user who saved it.
    QList<FieldDef> fields = settingFields();
    // These are positions 8 and 9. The record below sends "nobody"/"claimed" and old and future
    // dates for them, so any name or date in the refusal can only come from the server's own
    // stamp.
    fields << FieldDef{"MODIFIER", FieldType::String, 10} << FieldDef{"MODI_DATE", FieldType::String, 17};
    auto record = [](const QString& note, double flag, const QString& newNote) {
        return DeltaRecord{UpdateKind::Modify,
                           {"D2", "5201", "5", note, 0.0, "DEMO", flag, Variant(), "nobody", "19990101"},
                           {Variant(), Variant(), Variant(), newNote, Variant(), Variant(), flag + 1, Variant(),
                            "claimed", "20991231"}};
    };
    // 5201 is the clerk's own setting.
    auto first = loggedIn("CLERK");
    auto second = loggedIn();
    ASSERT_TRUE(applyDelta(first, "pvdMain", Delta{fields, {record("领料分录", 1, "first")}}).applied);
    const ApplyResult change = applyDelta(second, "pvdMain", Delta{fields, {record("领料分录", 1, "second")}});
    ASSERT_EQ(change.errors.size(), 1);
    EXPECT_EQ(change.errors[0].errorCode, kChangedByOther);
    ASSERT_EQ(change.errors[0].serverValues.size(), fields.size());
    // The name is trimmed before it is compared, so padding in the stored value does not matter.
    EXPECT_EQ(change.errors[0].serverValues[8].toString().trimmed(), QString("CLERK"));
    const QString when = change.errors[0].serverValues[9].toString();
    // The stamp may be written just before midnight and checked just after, so yesterday's date is
    // also accepted.
    EXPECT_TRUE(when.startsWith(QDate::currentDate().toString("yyyyMMdd")) ||
                when.startsWith(QDate::currentDate().addDays(-1).toString("yyyyMMdd")))
        << when.toStdString();
}

TEST_P(Apply, ValuesThatDoNotFitAreRefusedWithTheirReason)
{
    auto server = loggedIn();
    struct Case {
        const char* what;
        DeltaRecord record;
        int code;
    };
    DeltaRecord otherCompany = inserted("5901", "x");
    otherCompany.current[5] = "OTHER";
    DeltaRecord notANumber = inserted("5902", "x");
    notANumber.current[4] = "abc";
    DeltaRecord longType = inserted("59012", "x");
    DeltaRecord movedAway = changed("5101", 1, "生产入库分录", "x");
    // Trailing blanks do not hide a change of company: the padded "OTHER" is still outside the
    // session's scope.
    movedAway.current[5] = "OTHER  ";
    DeltaRecord listAsCompany = changed("5101", 1, "生产入库分录", "x");
    // A list in the company field is refused as a bad value, not as another company.
    listAsCompany.current[5] = Variant::array({"DEMO"});
    const Case cases[] = {
        {"128 Chinese characters take 256 bytes", inserted("5903", QString(128, QChar(0x6C49))), kInvalidValue},
        {"text in a number", notANumber, kInvalidValue},
        {"five characters in a size-4 key", longType, kInvalidValue},
        {"another company", otherCompany, kOutsideScope},
        {"a change to another company", movedAway, kOutsideScope},
        {"a list for the company", listAsCompany, kInvalidValue},
    };
    // Each case is a separate apply, and the table is compared once after all of them have been
    // refused.
    const QStringList before = tableRows(direct(), "KPVMB");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ApplyResult result = applyDelta(server, "pvdMain", delta({c.record}));
        EXPECT_FALSE(result.applied);
        EXPECT_EQ(result.errors.value(0).errorCode, c.code) << result.errors.value(0).message.toStdString();
        EXPECT_FALSE(result.errors.value(0).message.isEmpty());
    }
    EXPECT_EQ(tableRows(direct(), "KPVMB"), before);
    // 127 Chinese characters (254 bytes) fit.
    EXPECT_TRUE(applyDelta(server, "pvdMain", delta({inserted("5904", QString(127, QChar(0x6C49)))})).applied);
}

// Many inserts go to the database several rows at a time: a refused record
// is still named as itself, with its own reason, and none of the rows stay.
TEST_P(Apply, AFailingRecordAmongManyInsertsIsNamedAndUndoesThemAll)
{
    auto server = loggedIn();
    // Record i has key 6000+i. Cases at 7, 60, 75, 80 and 119 put the failure at different places,
    // including the last rows, so the test checks that the refused record's own index is reported,
    // not the first row of the statement that held it.
    const int count = 120;  // two full statements and part of a third
    const auto type = [](int record) { return QString::number(6000 + record); };
    struct Case {
        const char* what;
        int record;
        QString type;  // the failing record's MB002
        int code;
    };
    const Case cases[] = {
        {"a stored key, early", 7, "5101", kDuplicateKey},
        {"a stored key, in the last rows", count - 1, "5101", kDuplicateKey},
        {"the key of a record sent with it", 60, type(52), kDuplicateKey},
        {"the key of a record sent before it", 75, type(3), kDuplicateKey},
        {"a value that does not fit", 80, "60801", kInvalidValue},
    };
    const QStringList before = tableRows(direct(), "KPVMB");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QList<DeltaRecord> records;
        // For "a record sent with it", record 60 takes 6052, the key record 52 already has.
        // "60801" has five characters and does not fit the size-4 MB002.
        for (int i = 0; i < count; ++i) records << inserted(i == c.record ? c.type : type(i), "many");
        const ApplyResult result = applyDelta(server, "pvdMain", delta(records));
        EXPECT_FALSE(result.applied);
        ASSERT_EQ(result.errors.size(), 1);
        EXPECT_EQ(result.errors[0].recordIndex, c.record);
        EXPECT_EQ(result.errors[0].errorCode, c.code) << result.errors[0].message.toStdString();
        if (c.code == kDuplicateKey) {
            EXPECT_TRUE(result.errors[0].message.contains("MB002=" + c.type)) << result.errors[0].message.toStdString();
        }
        // Each case must leave the table as it was, so every case starts from the same rows.
        EXPECT_EQ(tableRows(direct(), "KPVMB"), before);
    }
}

TEST_P(Apply, LaterRecordsOfALogSeeTheRowsInsertedBeforeThem)
{
    auto server = loggedIn();
    QList<DeltaRecord> records;
    // Keys 6000 to 6059 are inserted, each with FLAG 1.0. The change and the delete that follow
    // send FLAG 1, so they only pass if they see these rows as stored.
    for (int i = 0; i < 60; ++i) records << inserted(QString::number(6000 + i), "many");
    records << changed("6055", 1, "many", "changed") << removed("6056", 1, "many") << inserted("6100", "last");
    const ApplyResult result = applyDelta(server, "pvdMain", delta(records));
    ASSERT_TRUE(result.applied) << result.errors.value(0).message.toStdString();
    EXPECT_EQ(note("6055"), QString("changed"));
    EXPECT_FALSE(exists("6056"));
    EXPECT_EQ(note("6100"), QString("last"));
    // Of the 60 rows with note "many", 6055 was renamed and 6056 deleted, which leaves 58.
    EXPECT_EQ(direct().selectValue("SELECT COUNT(*) FROM \"KPVMB\" WHERE \"MB019\" = 'many'").toInt(), 58);
    // 6059 is the last of the batched inserts, and its UDF51 shows that this row was written with
    // all its values.
    EXPECT_EQ(direct().selectValue("SELECT \"UDF51\" FROM \"KPVMB\" WHERE \"MB002\" = '6059'").toDouble(), 1.5);
}

// An added record's history is filed under the key values as stored: sent
// Empty (an insert carries no original values to fall back on) or with
// trailing blanks, whether it goes in a statement of its own or with others.
TEST_P(Apply, AnInsertIsFiledInTheHistoryUnderItsStoredKey)
{
    auto server = loggedIn();
    struct Case {
        const char* what;
        Variant type, kind;     // MB002 and MB020 as sent
        VariantList storedKey;  // as GetRecordHistory takes it
        QString storedNote;
    };
    const Case cases[] = {
        {"an empty kind", "5905", Variant(), {"5A", "5905", ""}, "empty kind"},
        {"a null kind", "5906", Variant::null(), {"5A", "5906", ""}, "null kind"},
        {"a type with trailing blanks", "5907  ", "5", {"5A", "5907", "5"}, "blanks"},
    };
    // The same log runs once without tolerance and once with it. The three rows are removed first
    // so the second pass can insert them again; the first pass's history stays, so only the newest
    // version is checked.
    for (int maxErrors : {0, -1}) {
        SCOPED_TRACE(maxErrors);
        direct().runAffected("DELETE FROM \"KPVMB\" WHERE \"MB002\" IN ('5905', '5906', '5907')");
        QList<DeltaRecord> records;
        for (const Case& c : cases)
            records << DeltaRecord{UpdateKind::Insert, {}, {"5A", c.type, c.kind, c.storedNote, 0.0, "DEMO", 1.0, ""}};
        ASSERT_TRUE(applyDelta(server, "pvdMain", delta(records), maxErrors).applied);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const Variant versions = call(server, "GetRecordHistory", {Variant::array(c.storedKey)});
            ASSERT_TRUE(versions.isArray());
            const VariantArray& list = versions.toArray();
            ASSERT_GE(list.count(), 1);
            // The first element of the list is taken as the newest version. Element 4 of a version
            // holds its kind ("I" for an insert) and element 7 holds its changes.
            const VariantArray& newest = list.at(list.lowBound()).toArray();
            EXPECT_EQ(varToStr(newest.at(newest.lowBound() + 4)), "I");
            QStringList notes;  // the new values of MB019 the version lists
            const VariantArray& changes = newest.at(newest.lowBound() + 7).toArray();
            for (int i = 0; i < changes.count(); ++i) {
                const VariantArray& change = changes.at(changes.lowBound() + i).toArray();
                // Each change lists the field name first and its new value third. Exactly one
                // MB019 entry equal to the stored note is expected.
                if (varToStr(change.at(change.lowBound())) == "MB019")
                    notes << varToStr(change.at(change.lowBound() + 2));
            }
            EXPECT_EQ(notes, QStringList{c.storedNote});
        }
    }
}

TEST_P(Apply, MalformedChangeLogsAndReadOnlyProvidersAreRefused)
{
    auto server = loggedIn();
    // These fields hold no MB002 or MB020, so the record cannot be located. This log, a text sent
    // in place of a change log, and pvdColor are each answered with a DispatchError thrown, not
    // with a refused ApplyResult.
    Delta noKey{{FieldDef{"MB001", FieldType::String, 2}, FieldDef{"MB019", FieldType::String, 255}},
                {DeltaRecord{UpdateKind::Insert, {}, {"5A", "x"}}}};
    EXPECT_THROW(applyDelta(server, "pvdMain", noKey), DispatchError);
    EXPECT_THROW(call(server, "AS_ApplyUpdates", {"pvdMain", "not a change log", 0}), DispatchError);
    EXPECT_THROW(applyDelta(server, "pvdColor", delta({inserted("5901", "x")})), DispatchError);
    EXPECT_FALSE(exists("5901"));
}

// A deleted record takes the program's attachment rows of its key (the
// program's key fields joined by "||") with it, in the same transaction.
TEST_P(Apply, ADeletedRecordTakesItsAttachmentsWithIt)
{
    auto server = loggedIn();
    // Only the first two rows match the program KPVI42, the key 5A||5102||5 and company DEMO. The
    // others differ in company, in key or in program, and must survive the delete.
    const QList<QVariantList> attachments = {{"KPVI42", "5A||5102||5", "DEMO", 1},
                                             {"KPVI42", "5A||5102||5", "DEMO", 2},
                                             {"KPVI42", "5A||5102||5", "OTHER", 1},
                                             {"KPVI42", "5A||5101||5", "DEMO", 1},
                                             {"KPVI99", "5A||5102||5", "DEMO", 1}};
    for (const QVariantList& row : attachments)
        direct().runAffected(
            "INSERT INTO \"ATTACH\" (\"Parent\", \"KeyValues\", \"CompanyID\", \"SeqNo\") "
            "VALUES (?, ?, ?, ?)",
            row);
    const auto remaining = [&] { return tableRows(direct(), "ATTACH").size(); };

    // The delete rolled back with a later failure leaves them all.
    ApplyResult result =
        applyDelta(server, "pvdMain", delta({removed("5102", 1, "委外入库汇总"), inserted("5101", "dup")}));
    EXPECT_FALSE(result.applied);
    EXPECT_EQ(remaining(), attachments.size());

    result = applyDelta(server, "pvdMain", delta({removed("5102", 1, "委外入库汇总")}));
    ASSERT_TRUE(result.applied);
    // Only the two matching rows go, which leaves three.
    EXPECT_EQ(remaining(), attachments.size() - 2);
    EXPECT_EQ(direct()
                  .selectValue("SELECT COUNT(*) FROM \"ATTACH\" WHERE \"Parent\" = 'KPVI42' AND \"CompanyID\" = "
                               "'DEMO' AND \"KeyValues\" = '5A||5102||5'")
                  .toInt(),
              0);
}

// Every Apply test runs once on SQLite and once on PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Backends, Apply, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

}  // namespace
