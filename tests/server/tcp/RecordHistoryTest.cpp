// The change history of records over TCP: every apply leaves its versions
// written by the server from the login and the session, readable only
// through GetRecordHistory and GetDeletedRecords within the login's company
// and rights, and out of reach of client statements.
//
// Demo data: the settings 5101 and 5102 are the administrator's (ADMIN,
// G01), 5201 and 5301 the clerk's (CLERK, G02). The clerk has record-level
// rights; over other users' records only the print right, which lets it read
// their history, until a test takes it away.

#include "CapturedLog.h"
#include "RealServerDaemon.h"
#include "server/ServerTestSupport.h"

#include "core/HistoryFiling.h"
#include "core/RecordHistory.h"
#include "platform/core/Dispatch.h"
#include "platform/wire/SocketConnection.h"
#include "schema/Migrations.h"

using namespace qx;
using namespace qx::server;
using namespace qx::server::test;

namespace {

// The least a change log carries, and an account field.
QList<FieldDef> settingFields()
{
    return keyNoteAndFlagFields() << FieldDef{"MB011", FieldType::String, 10};
}

DeltaRecord noteChange(const char* nature, const char* type, const QString& from, const QString& to)
{
    return {UpdateKind::Modify,
            {nature, type, "5", from, Variant(), Variant()},
            {Variant(), Variant(), Variant(), to, Variant(), Variant()}};
}

const char* const kHistoryTables[] = {kHistoryApplyTable, kHistoryVersionTable, kHistoryRecordTable};

Variant key(const char* nature, const char* type)
{
    return Variant::array({nature, type, "5"});
}

// An element of an answer array, counted from 0.
Variant at(const Variant& array, int index)
{
    const VariantArray& a = array.toArray();
    return a.at(a.lowBound() + index);
}

int countOf(const Variant& array)
{
    return array.isArray() ? array.toArray().count() : -1;
}

// The [old, new] of a field in a version's changes; absent: both Empty.
std::pair<Variant, Variant> change(const Variant& version, const QString& field)
{
    const Variant changes = at(version, 7);
    for (int i = 0; i < countOf(changes); ++i)
        if (varToStr(at(at(changes, i), 0)) == field) return {at(at(changes, i), 1), at(at(changes, i), 2)};
    return {};
}

class RecordHistory : public ServedOverTcp {
protected:
    void SetUp() override
    {
        if (!setUpDaemon()) return;
        logIn(m_admin, "ADMIN", "admin");
        logIn(m_clerk, "CLERK", "clerk");
    }

    static ApplyResult apply(SocketConnection& as, const QList<DeltaRecord>& records, int maxErrors = 0)
    {
        return ApplyResult::fromVariant(as.AppServer()->call(
            "AS_ApplyUpdates", {"pvdMain", Delta{settingFields(), records}.toVariant(), maxErrors}));
    }

    // The clerk keeps no right over other users' records, from its next
    // Connect, which this makes.
    void withholdOtherUsersRecordsFromClerk()
    {
        direct().runAffected(
            "UPDATE \"QRXMC\" SET \"MC004\" = 'Y,N,Y,NYNNNYRRYNNN,NYNNNYN,NNNNNNN' WHERE \"MC001\" = 'CLERK'");
        ASSERT_EQ(m_clerk.AppServer()->call("Connect", {loginArray("CLERK")}), Variant(0));
    }

    // The error raised, else the text answered (TransactionSQL answers its
    // errors), else "<accepted>".
    static QString refusal(SocketConnection& as, const QString& member, const VariantList& args)
    {
        try {
            const QString answer = varToStr(as.AppServer()->call(member, args));
            return answer.isEmpty() ? QStringLiteral("<accepted>") : answer;
        } catch (const DispatchError& e) {
            return e.message();
        }
    }

    // Versions written by applies and not filed yet.
    qint64 pendingVersions()
    {
        return direct()
            .selectValue(QStringLiteral("SELECT COALESCE(SUM(\"PENDING_COUNT\"), 0) FROM \"%1\"")
                             .arg(QLatin1String(kHistoryApplyTable)))
            .toLongLong();
    }

    qint64 historyRows(const char* table)
    {
        return direct()
            .selectValue(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QLatin1String(table)))
            .toLongLong();
    }

    SocketConnection m_admin;
    SocketConnection m_clerk;
};

TEST_P(RecordHistory, TwoUsersChangingOneRecordInTurnLeaveTwoVersionsNewestFirst)
{
    ASSERT_TRUE(apply(m_admin, {noteChange("D2", "5201", "领料分录", "管理员改")}).applied);
    ASSERT_TRUE(apply(m_clerk, {noteChange("D2", "5201", "管理员改", "文员改")}).applied);

    const Variant versions = m_clerk.AppServer()->call("GetRecordHistory", {key("D2", "5201")});
    ASSERT_EQ(countOf(versions), 2);
    const Variant newest = at(versions, 0), first = at(versions, 1);
    EXPECT_EQ(varToStr(at(newest, 2)), "CLERK");
    EXPECT_EQ(varToStr(at(newest, 3)), "G02");
    EXPECT_EQ(varToStr(at(first, 2)), "ADMIN");
    EXPECT_EQ(varToStr(at(first, 3)), "G01");
    for (const Variant& v : {newest, first}) {
        EXPECT_EQ(varToStr(at(v, 4)), "U");
        EXPECT_TRUE(varToStr(at(v, 5)).startsWith("127.0.0.1:")) << varToStr(at(v, 5)).toStdString();
        EXPECT_EQ(QDateTime::fromString(varToStr(at(v, 1)), "yyyy-MM-dd HH:mm:ss").date(), QDate::currentDate());
    }
    EXPECT_GT(varToStr(at(newest, 0)).toLongLong(), varToStr(at(first, 0)).toLongLong());
    EXPECT_NE(varToStr(at(newest, 6)), varToStr(at(first, 6)));  // two sessions
    EXPECT_GE(varToStr(at(newest, 1)), varToStr(at(first, 1)));
    EXPECT_EQ(change(first, "MB019"), std::pair(Variant("领料分录"), Variant("管理员改")));
    EXPECT_EQ(change(newest, "MB019"), std::pair(Variant("管理员改"), Variant("文员改")));
    // The key did not change.
    EXPECT_EQ(change(newest, "MB001"), std::pair(Variant(), Variant()));
}

TEST_P(RecordHistory, ARecordsVersionsFollowOneAnotherAcrossAndWithinApplies)
{
    // One apply changes 5101 twice around a change of 5102; a later one
    // changes 5101 again.
    ASSERT_TRUE(apply(m_admin, {noteChange("5A", "5101", "生产入库分录", "一"),
                                noteChange("5A", "5102", "委外入库汇总", "二"), noteChange("5A", "5101", "一", "三")})
                    .applied);
    ASSERT_TRUE(apply(m_admin, {noteChange("5A", "5101", "三", "四")}).applied);

    const Variant versions = m_admin.AppServer()->call("GetRecordHistory", {key("5A", "5101")});
    ASSERT_EQ(countOf(versions), 3);
    const std::pair<Variant, Variant> expected[] = {{"三", "四"}, {"一", "三"}, {"生产入库分录", "一"}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(change(at(versions, i), "MB019"), expected[i]);
    }
    EXPECT_GT(varToStr(at(at(versions, 0), 0)).toLongLong(), varToStr(at(at(versions, 1), 0)).toLongLong());
    EXPECT_EQ(at(at(versions, 1), 0), at(at(versions, 2), 0));  // one apply
    const Variant other = m_admin.AppServer()->call("GetRecordHistory", {key("5A", "5102")});
    ASSERT_EQ(countOf(other), 1);
    EXPECT_EQ(change(at(other, 0), "MB019"), std::pair(Variant("委外入库汇总"), Variant("二")));
    EXPECT_EQ(at(at(other, 0), 0), at(at(versions, 2), 0));
}

// A change log may lack the old value of a field it changes: the version
// takes it from the record as it was before the update.
TEST_P(RecordHistory, AChangeWithoutAnOldValueTakesItFromTheRecord)
{
    direct().runAffected(
        "UPDATE \"KPVMB\" SET \"MB011\" = '1405' WHERE \"COMPANY\" = 'DEMO' AND \"MB001\" = '5A' AND "
        "\"MB002\" = '5101' AND \"MB020\" = '5'");
    ASSERT_TRUE(apply(m_admin, {{UpdateKind::Modify,
                                 {"5A", "5101", "5", "生产入库分录", Variant(), Variant()},
                                 {Variant(), Variant(), Variant(), "新", Variant(), "9101"}}})
                    .applied);
    const Variant versions = m_admin.AppServer()->call("GetRecordHistory", {key("5A", "5101")});
    ASSERT_EQ(countOf(versions), 1);
    EXPECT_EQ(change(at(versions, 0), "MB019"), std::pair(Variant("生产入库分录"), Variant("新")));
    EXPECT_EQ(change(at(versions, 0), "MB011"), std::pair(Variant("1405"), Variant("9101")));
}

TEST_P(RecordHistory, AnInsertListsItsValuesAndADeleteItsLastValues)
{
    ASSERT_TRUE(apply(m_admin, {{UpdateKind::Insert, {}, {"5A", "5999", "5", "新分录", 7.0, "1405"}}}).applied);
    ASSERT_TRUE(apply(m_admin, {{UpdateKind::Delete, {"5A", "5999", "5", "新分录", 1.0, "1405"}, {}}}).applied);

    const Variant versions = m_admin.AppServer()->call("GetRecordHistory", {key("5A", "5999")});
    ASSERT_EQ(countOf(versions), 2);
    const Variant removed = at(versions, 0), added = at(versions, 1);
    EXPECT_EQ(varToStr(at(added, 4)), "I");
    EXPECT_EQ(change(added, "MB019"), std::pair(Variant::null(), Variant("新分录")));
    EXPECT_EQ(change(added, "MB011"), std::pair(Variant::null(), Variant("1405")));
    EXPECT_EQ(change(added, "CREATOR"), std::pair(Variant::null(), Variant("ADMIN")));
    EXPECT_EQ(change(added, "MB004"), std::pair(Variant(), Variant()));  // empty: not listed
    EXPECT_EQ(varToStr(at(removed, 4)), "D");
    EXPECT_EQ(change(removed, "MB019"), std::pair(Variant("新分录"), Variant::null()));
    EXPECT_EQ(change(removed, "FLAG"), std::pair(Variant(1.0), Variant::null()));  // the server's counter
}

TEST_P(RecordHistory, DeletedRecordsAreListedUntilTheirKeyExistsAgain)
{
    ASSERT_TRUE(
        apply(m_admin, {{UpdateKind::Delete, {"5A", "5102", "5", "委外入库汇总", 1.0, Variant()}, {}}}).applied);
    const QString today = QDate::currentDate().toString("yyyyMMdd");
    const Variant listed = m_admin.AppServer()->call("GetDeletedRecords", {today, today});
    ASSERT_EQ(countOf(listed), 1);
    const Variant record = at(listed, 0);
    EXPECT_EQ(varToStr(at(record, 2)), "ADMIN");
    EXPECT_EQ(at(record, 3), key("5A", "5102"));
    bool noteFound = false;
    for (int i = 0; i < countOf(at(record, 4)); ++i)
        if (varToStr(at(at(at(record, 4), i), 0)) == "MB019") {
            noteFound = true;
            EXPECT_EQ(at(at(at(record, 4), i), 1), Variant("委外入库汇总"));
        }
    EXPECT_TRUE(noteFound);
    // Outside the period, and for the clerk who may not see other users'
    // records, nothing.
    const QString yesterday = QDate::currentDate().addDays(-1).toString("yyyyMMdd");
    EXPECT_EQ(countOf(m_admin.AppServer()->call("GetDeletedRecords", {"", yesterday})), 0);
    EXPECT_EQ(countOf(m_clerk.AppServer()->call("GetDeletedRecords", {"", ""})), 1);
    withholdOtherUsersRecordsFromClerk();
    EXPECT_EQ(countOf(m_clerk.AppServer()->call("GetDeletedRecords", {"", ""})), 0);
    EXPECT_TRUE(refusal(m_admin, "GetDeletedRecords", {"2024-01-01", ""}).contains("is not a date yyyyMMdd"));

    ASSERT_TRUE(apply(m_admin, {{UpdateKind::Insert, {}, {"5A", "5102", "5", "又建", 1.0, ""}}}).applied);
    EXPECT_EQ(countOf(m_admin.AppServer()->call("GetDeletedRecords", {"", ""})), 0);
}

TEST_P(RecordHistory, ReadingIsLimitedToTheCompanyAndTheRights)
{
    ASSERT_TRUE(apply(m_admin, {noteChange("5A", "5102", "委外入库汇总", "改")}).applied);
    // The print right over other users' records shows their history.
    EXPECT_EQ(countOf(m_clerk.AppServer()->call("GetRecordHistory", {key("5A", "5102")})), 1);
    withholdOtherUsersRecordsFromClerk();
    // A record of another company with history of its own.
    direct().runAffected(
        "INSERT INTO \"KPVMB\" (\"COMPANY\", \"MB001\", \"MB002\", \"MB020\") VALUES ('OTHER', "
        "'7A', '7101', '5')");
    HistoryWriter otherCompany(HistoryContext{"OTHER", "KPVI42", "ADMIN", "G01", "", ""},
                               *currentSchema().table("KPVMB"));
    otherCompany.inserted("7A||7101||5", {"MB019"}, {QStringLiteral("他公司")});
    otherCompany.keepRecord();
    direct().begin();
    otherCompany.write(direct());
    direct().commit();
    fileHistory(direct());
    ASSERT_EQ(direct()
                  .selectValue(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE \"COMPANY\" = 'OTHER'")
                                   .arg(QLatin1String(kHistoryRecordTable)))
                  .toInt(),
              1);
    struct Case {
        const char* name;
        SocketConnection* as;
        Variant key;
        const char* refusal;
    };
    const Case cases[] = {
        {"another company's record", &m_admin, key("7A", "7101"), "GetRecordHistory: company DEMO has no record"},
        {"another user's record for the clerk", &m_clerk, key("5A", "5102"),
         "GetRecordHistory: You have no right to see the history of records of other users."},
        {"a key of the wrong length", &m_admin, Variant::array({"5A", "5102"}),
         "GetRecordHistory: the record key has 2 values, 3 expected."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(refusal(*c.as, "GetRecordHistory", {c.key}).startsWith(QLatin1String(c.refusal)))
            << refusal(*c.as, "GetRecordHistory", {c.key}).toStdString();
    }
    EXPECT_EQ(countOf(m_admin.AppServer()->call("GetRecordHistory", {key("5A", "5102")})), 1);
    // An existing record without changes has an empty history.
    EXPECT_EQ(countOf(m_clerk.AppServer()->call("GetRecordHistory", {key("D3", "5301")})), 0);
}

TEST_P(RecordHistory, ClientStatementsCannotReachTheHistory)
{
    ASSERT_TRUE(apply(m_admin, {noteChange("5A", "5101", "生产入库分录", "改")}).applied);
    fileHistory(direct());  // nothing left for the daemon to move meanwhile
    const auto rows = [&] {
        QStringList all;
        for (const char* table : kHistoryTables) all += tableRows(direct(), table);
        return all;
    };
    const QStringList before = rows();
    struct Case {
        const char* member;
        const char* text;
    };
    const Case cases[] = {
        {"SimpleSql", "SELECT USER_ID FROM QX_HISTORY_APPLIES"},
        {"SimpleSql", "SELECT CHANGES FROM QX_HISTORY_VERSIONS"},
        {"SimpleSql", "SELECT MB001 FROM KPVMB WHERE MB002 IN (SELECT RECORD_KEY FROM QX_HISTORY_RECORDS)"},
        {"TransactionSQL", "DELETE FROM QX_HISTORY_VERSIONS WHERE VERSION_ID > 0"},
        {"TransactionSQL", "UPDATE QX_HISTORY_VERSIONS SET CHANGES = 'x' WHERE FIELD_COUNT > 0"},
        {"TransactionSQL", "UPDATE QX_HISTORY_RECORDS SET LAST_VERSION = 0 WHERE LAST_VERSION > 0"},
        {"TransactionSQL", "INSERT INTO QX_HISTORY_APPLIES (APPLY_ID) VALUES (5)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const VariantList args = QString(c.member) == "SimpleSql" ? VariantList{QString(c.text), QString()}
                                                                  : VariantList{Variant::array({QString(c.text)})};
        const QString answer = refusal(m_admin, c.member, args);
        EXPECT_TRUE(answer.contains("QX_HISTORY", Qt::CaseInsensitive)) << answer.toStdString();
        EXPECT_NE(answer, "<accepted>");
    }
    EXPECT_EQ(rows(), before);
}

TEST_P(RecordHistory, ARecordThatFailsLeavesNoVersion)
{
    // All or nothing: the failing duplicate takes the whole apply back.
    const DeltaRecord duplicate{UpdateKind::Insert, {}, {"5A", "5101", "5", "重复", 1.0, ""}};
    EXPECT_FALSE(apply(m_admin, {noteChange("5A", "5102", "委外入库汇总", "改"), duplicate}).applied);
    for (const char* table : kHistoryTables) EXPECT_EQ(historyRows(table), 0) << table;
    // Tolerated failures: only the applied record has a version.
    EXPECT_TRUE(apply(m_admin, {duplicate, noteChange("5A", "5102", "委外入库汇总", "改")}, -1).applied);
    fileHistory(direct());
    for (const char* table : kHistoryTables) EXPECT_EQ(historyRows(table), 1) << table;
    const Variant versions = m_admin.AppServer()->call("GetRecordHistory", {key("5A", "5102")});
    ASSERT_EQ(countOf(versions), 1);
    EXPECT_EQ(change(at(versions, 0), "MB019"), std::pair(Variant("委外入库汇总"), Variant("改")));
    EXPECT_EQ(countOf(m_admin.AppServer()->call("GetRecordHistory", {key("5A", "5101")})), 0);
}

// An apply's versions wait in its row until they are filed after its
// answer; readers find them there as they find filed ones.
TEST_P(RecordHistory, VersionsNotYetFiledAreReadAsFiledOnes)
{
    direct().runAffected(
        "INSERT INTO \"KPVMB\" (\"COMPANY\", \"MB001\", \"MB002\", \"MB020\", \"MB019\", \"CREATOR\", "
        "\"USR_GROUP\") VALUES ('DEMO', '5A', '5999', '5', '删前', 'ADMIN', 'G01')");
    HistoryWriter writer(HistoryContext{"DEMO", "KPVI42", "ADMIN", "G01", "local", "S9"},
                         *currentSchema().table("KPVMB"));
    writer.changing(direct(), {}, {}, "5A||5102||5", {"MB019"}, {QStringLiteral("委外入库汇总")},
                    {QStringLiteral("甲")});
    writer.keepRecord();
    writer.changing(direct(), {}, {}, "5A||5102||5", {"MB019"}, {QStringLiteral("甲")}, {QStringLiteral("乙")});
    writer.keepRecord();
    writer.deleting(direct(), "\"COMPANY\" = 'DEMO' AND \"MB001\" = '5A' AND \"MB002\" = '5999'", {}, "5A||5999||5");
    writer.keepRecord();
    direct().begin();
    writer.write(direct());
    direct().runAffected("DELETE FROM \"KPVMB\" WHERE \"COMPANY\" = 'DEMO' AND \"MB002\" = '5999'");
    direct().commit();
    const auto pending = [&] {
        return direct()
            .selectValue(QStringLiteral("SELECT COALESCE(SUM(\"PENDING_COUNT\"), 0) FROM \"%1\"")
                             .arg(QLatin1String(kHistoryApplyTable)))
            .toLongLong();
    };
    ASSERT_EQ(pending(), 3);

    const Variant history = m_admin.AppServer()->call("GetRecordHistory", {key("5A", "5102")});
    ASSERT_EQ(countOf(history), 2);
    EXPECT_EQ(change(at(history, 0), "MB019"), std::pair(Variant("甲"), Variant("乙")));
    EXPECT_EQ(change(at(history, 1), "MB019"), std::pair(Variant("委外入库汇总"), Variant("甲")));
    const Variant deleted = m_admin.AppServer()->call("GetDeletedRecords", {"", ""});
    ASSERT_EQ(countOf(deleted), 1);
    EXPECT_EQ(at(at(deleted, 0), 3), key("5A", "5999"));

    EXPECT_EQ(fileHistory(direct()), 3);
    EXPECT_EQ(pending(), 0);
    EXPECT_EQ(historyRows(kHistoryVersionTable), 3);
    EXPECT_EQ(m_admin.AppServer()->call("GetRecordHistory", {key("5A", "5102")}), history);
    EXPECT_EQ(m_admin.AppServer()->call("GetDeletedRecords", {"", ""}), deleted);
    EXPECT_EQ(fileHistory(direct()), 0);  // filed once
}

// A pending row as an apply writes it, given its first version's id and
// its encoded versions.
void insertPendingApply(Database& db, qint64 firstId, qint64 lastId, const QString& pending, qint64 count)
{
    db.runAffected(QStringLiteral("INSERT INTO \"%1\" (\"APPLY_ID\", \"COMPANY\", \"PROGRAM\", \"TABLE_NAME\", "
                                  "\"USER_ID\", \"USR_GROUP\", \"CHANGED_AT\", \"CLIENT\", \"SESSION_ID\", "
                                  "\"FIRST_VERSION\", \"LAST_VERSION\", \"PENDING\", \"PENDING_COUNT\") "
                                  "VALUES (?, 'DEMO', 'KPVI42', 'KPVMB', 'ADMIN', 'G01', '2026-01-02 03:04:05', "
                                  "'local', 'S1', ?, ?, ?, ?)")
                       .arg(QLatin1String(kHistoryApplyTable)),
                   {firstId, firstId, lastId, pending, count});
}

// Rows written before versions were numbered from their apply's first id
// name each version's id; they are read and filed as they always were.
TEST_P(RecordHistory, PendingRowsNamingEachVersionsIdAreReadAndFiled)
{
    insertPendingApply(direct(), 900001, 900001,
                       QStringLiteral("6:9000011:U11:5A||5102||51:118:5:MB0196:委外入库汇总1:甲"), 1);
    const Variant pending = m_admin.AppServer()->call("GetRecordHistory", {key("5A", "5102")});
    ASSERT_EQ(countOf(pending), 1);
    EXPECT_EQ(varToStr(at(at(pending, 0), 0)), "900001");
    EXPECT_EQ(change(at(pending, 0), "MB019"), std::pair(Variant("委外入库汇总"), Variant("甲")));
    fileHistory(direct());
    EXPECT_EQ(historyRows(kHistoryVersionTable), 1);
    EXPECT_EQ(m_admin.AppServer()->call("GetRecordHistory", {key("5A", "5102")}), pending);
}

// PostgreSQL numbers versions from a sequence other writers share: when the
// ids an apply takes are not consecutive, its row names each version's id.
TEST_P(RecordHistory, VersionsWithIdsThatAreNotConsecutiveKeepTheirOrder)
{
    if (direct().dialect() != SqlDialect::PostgreSQL) GTEST_SKIP() << "SQLite numbers without a sequence";
    direct().runAffected(QStringLiteral("ALTER SEQUENCE \"%1\" INCREMENT BY 3").arg(QLatin1String(kHistoryIdSequence)));
    ASSERT_TRUE(
        apply(m_admin, {noteChange("5A", "5101", "生产入库分录", "一"), noteChange("5A", "5101", "一", "二")}).applied);
    const QVariantList ids = direct()
                                 .selectRows(QStringLiteral("SELECT \"FIRST_VERSION\", \"LAST_VERSION\" FROM \"%1\"")
                                                 .arg(QLatin1String(kHistoryApplyTable)))
                                 .value(0);
    ASSERT_EQ(ids.size(), 2);
    EXPECT_EQ(ids[1].toLongLong() - ids[0].toLongLong(), 3);
    const Variant history = m_admin.AppServer()->call("GetRecordHistory", {key("5A", "5101")});
    ASSERT_EQ(countOf(history), 2);
    EXPECT_EQ(change(at(history, 0), "MB019"), std::pair(Variant("一"), Variant("二")));
    EXPECT_EQ(change(at(history, 1), "MB019"), std::pair(Variant("生产入库分录"), Variant("一")));
    fileHistory(direct());
    EXPECT_EQ(historyRows(kHistoryVersionTable), 2);
    EXPECT_EQ(m_admin.AppServer()->call("GetRecordHistory", {key("5A", "5101")}), history);
}

// A damaged pending row hides no other apply's versions: readers leave it
// out and the log names it; the filing leaves it pending.
TEST_P(RecordHistory, ADamagedPendingRowIsLeftOutAndNamedInTheLog)
{
    ASSERT_TRUE(apply(m_admin, {noteChange("5A", "5101", "生产入库分录", "改")}).applied);
    fileHistory(direct());
    insertPendingApply(direct(), 900001, 900001, QStringLiteral("V2U11:5A||5101||55:MB019"), 1);
    const CapturedLog log;
    const Variant history = m_admin.AppServer()->call("GetRecordHistory", {key("5A", "5101")});
    ASSERT_EQ(countOf(history), 1);
    EXPECT_EQ(change(at(history, 0), "MB019"), std::pair(Variant("生产入库分录"), Variant("改")));
    EXPECT_EQ(countOf(m_admin.AppServer()->call("GetDeletedRecords", {"", ""})), 0);
    EXPECT_FALSE(log.linesWith("apply 900001 is damaged: its versions are left out").isEmpty())
        << log.lines().join('\n').toStdString();
    EXPECT_EQ(fileHistory(direct()), 0);
    EXPECT_EQ(countOf(m_admin.AppServer()->call("GetRecordHistory", {key("5A", "5101")})), 1);
}

// Restoring a version is an ordinary apply of its values: refused, and no
// version written, for a user without the change right over the record;
// accepted as a new version for one with it.
TEST_P(RecordHistory, ARestoreIsAnApplyUnderTheChangeRights)
{
    ASSERT_TRUE(apply(m_admin, {noteChange("5A", "5101", "生产入库分录", "第一版")}).applied);
    ASSERT_TRUE(apply(m_admin, {noteChange("5A", "5101", "第一版", "第二版")}).applied);
    const Variant versions = m_admin.AppServer()->call("GetRecordHistory", {key("5A", "5101")});
    ASSERT_EQ(countOf(versions), 2);
    const Variant firstNote = change(at(versions, 1), "MB019").second;
    ASSERT_EQ(firstNote, Variant("第一版"));

    withholdOtherUsersRecordsFromClerk();
    const ApplyResult refused = apply(m_clerk, {noteChange("5A", "5101", "第二版", varToStr(firstNote))});
    EXPECT_TRUE(!refused.applied || refused.errorCount > 0);
    EXPECT_EQ(direct()
                  .selectValue("SELECT \"MB019\" FROM \"KPVMB\" WHERE \"COMPANY\" = 'DEMO' AND \"MB001\" = '5A' "
                               "AND \"MB002\" = '5101'")
                  .toString(),
              "第二版");
    EXPECT_EQ(countOf(m_admin.AppServer()->call("GetRecordHistory", {key("5A", "5101")})), 2);

    ASSERT_TRUE(apply(m_admin, {noteChange("5A", "5101", "第二版", varToStr(firstNote))}).applied);
    const Variant after = m_admin.AppServer()->call("GetRecordHistory", {key("5A", "5101")});
    ASSERT_EQ(countOf(after), 3);
    EXPECT_EQ(change(at(after, 0), "MB019"), std::pair(Variant("第二版"), Variant("第一版")));
    EXPECT_EQ(varToStr(at(at(after, 0), 2)), "ADMIN");
}

// A busy session files the versions after one answer in many, not after
// each: the few it leaves pending are read as filed ones, and its next call
// comes after a filing it started.
TEST_P(RecordHistory, ASessionFilesItsVersionsAfterOneAnswerInMany)
{
    ASSERT_TRUE(apply(m_admin, {noteChange("5A", "5102", "委外入库汇总", "改")}).applied);
    const Variant versions = m_admin.AppServer()->call("GetRecordHistory", {key("5A", "5102")});
    ASSERT_EQ(countOf(versions), 1);
    EXPECT_EQ(pendingVersions(), 1);
    EXPECT_EQ(historyRows(kHistoryVersionTable), 0);

    QList<DeltaRecord> inserts;
    for (int i = 0; i < 250; ++i)
        inserts << DeltaRecord{UpdateKind::Insert, {}, {"5A", QString::number(7000 + i), "5", "批", 1.0, ""}};
    ASSERT_TRUE(apply(m_admin, inserts).applied);
    EXPECT_EQ(countOf(m_admin.AppServer()->call("GetRecordHistory", {key("5A", "5102")})), 1);
    EXPECT_EQ(pendingVersions(), 0);
    EXPECT_EQ(historyRows(kHistoryVersionTable), 251);
    EXPECT_EQ(m_admin.AppServer()->call("GetRecordHistory", {key("5A", "5102")}), versions);
}

// A filer that does not wait leaves the versions to the one at work
// (PostgreSQL) rather than hold its connection and its client meanwhile.
TEST_P(RecordHistory, AFilerThatDoesNotWaitLeavesTheVersionsToTheOneFiling)
{
    ASSERT_TRUE(apply(m_admin, {noteChange("5A", "5102", "委外入库汇总", "改")}).applied);
    ASSERT_EQ(pendingVersions(), 1);
    if (GetParam() == Backend::PostgreSQL) {
        Database filing(m_db->settings());
        filing.begin();
        ASSERT_TRUE(takeHistoryFilingLock(filing, FilerWait::ForOthers));
        EXPECT_EQ(fileHistory(direct(), 100, FilerWait::None), 0);
        EXPECT_EQ(pendingVersions(), 1);
        filing.rollback();
    }
    EXPECT_EQ(fileHistory(direct(), 100, FilerWait::None), 1);
    EXPECT_EQ(pendingVersions(), 0);
    EXPECT_EQ(historyRows(kHistoryVersionTable), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, RecordHistory, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

}  // namespace
