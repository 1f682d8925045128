// A clerk sends change logs over TCP that the screen would never let it
// make: the server applies the same rights as the screen, refuses what they
// forbid with a reconcile message, and writes the audit columns itself.
//
// The demo clerk (CLERK, group G02) has record-level rights: it may add,
// change its own records and those of its group, delete nothing, and not
// change other users' records. The demo settings 5101 and 5102 are the
// administrator's (G01), 5201 and 5301 the clerk's.

#include "RealServerDaemon.h"
#include "server/ServerTestSupport.h"

#include "core/UpdateApplier.h"
#include "platform/wire/SocketConnection.h"

using namespace qx;
using namespace qx::server;
using namespace qx::server::test;

namespace {

QList<FieldDef> fields()
{
    return {FieldDef{"MB001", FieldType::String, 2, true, false, true},
            FieldDef{"MB002", FieldType::String, 4, true, false, true},
            FieldDef{"MB020", FieldType::String, 1, true, false, true},
            FieldDef{"MB019", FieldType::String, 255},
            FieldDef{"FLAG", FieldType::Float},
            FieldDef{"CREATOR", FieldType::String, 10},
            FieldDef{"USR_GROUP", FieldType::String, 10},
            FieldDef{"CREATE_DATE", FieldType::String, 17}};
}

struct Setting {
    const char* nature;
    const char* type;
    const char* note;
    const char* creator;
    const char* group;
};

const Setting kAdmins{"5A", "5102", "委外入库汇总", "ADMIN", "G01"};
const Setting kClerks{"D2", "5201", "领料分录", "CLERK", "G02"};

VariantList values(const Setting& s, const QString& note, double flag)
{
    return {s.nature, s.type, "5", note, flag, s.creator, s.group, "20200101 000000000"};
}

DeltaRecord changed(const Setting& s, const QString& newNote)
{
    return {UpdateKind::Modify,
            values(s, s.note, 1.0),
            {Variant(), Variant(), Variant(), newNote, 2.0, Variant(), Variant(), Variant()}};
}

DeltaRecord removed(const Setting& s)
{
    return {UpdateKind::Delete, values(s, s.note, 1.0), {}};
}

class ApplyRights : public ServedOverTcp {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        startDaemon();
        if (HasFatalFailure()) return;
        logIn(m_connection, "CLERK", "clerk");
    }

    ApplyResult apply(const DeltaRecord& record)
    {
        return ApplyResult::fromVariant(
            m_connection.AppServer()->call("AS_ApplyUpdates", {"pvdMain", Delta{fields(), {record}}.toVariant(), 0}));
    }

    // The clerk's rights over its own records (the fourth field of its
    // rights), in force from its next Connect, which this makes.
    void setOwnRecordRights(const QString& ownRecords)
    {
        direct().runAffected("UPDATE \"QRXMC\" SET \"MC004\" = ? WHERE \"MC001\" = 'CLERK'",
                             {QStringLiteral("Y,N,Y,%1,NYNNNYN,NNNNNYN").arg(ownRecords)});
        ASSERT_EQ(m_connection.AppServer()->call("Connect", {loginArray("CLERK")}), Variant(0));
    }

    QVariantList stored(const QString& type, const QString& columns)
    {
        const QList<QVariantList> rows =
            direct().selectRows(QStringLiteral("SELECT %1 FROM \"KPVMB\" WHERE \"MB002\" = ?").arg(columns), {type});
        return rows.value(0);
    }

    SocketConnection m_connection;
};

TEST_P(ApplyRights, WhatTheRightsForbidIsRefusedAndNothingChanges)
{
    struct Case {
        const char* name;
        DeltaRecord record;
        const char* message;
    };
    DeltaRecord claimingToOwn = changed(kAdmins, "taken over");
    claimingToOwn.original[5] = "CLERK";  // the client says the record is its own
    claimingToOwn.original[6] = "G02";
    const Case cases[] = {
        {"change another user's record", changed(kAdmins, "changed by the clerk"),
         "You have no right to change records of other users."},
        {"the same, claiming to be its creator", claimingToOwn, "You have no right to change records of other users."},
        {"delete another user's record", removed(kAdmins), "You have no right to delete records of other users."},
        {"delete its own record", removed(kClerks), "You have no right to delete your own records."},
    };
    const QStringList before = tableRows(direct(), "KPVMB");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ApplyResult result = apply(c.record);
        EXPECT_FALSE(result.applied);
        ASSERT_EQ(result.errors.size(), 1);
        EXPECT_EQ(result.errors[0].errorCode, kNoRight);
        EXPECT_TRUE(result.errors[0].message.startsWith(QLatin1String(c.message)))
            << result.errors[0].message.toStdString();
        EXPECT_EQ(tableRows(direct(), "KPVMB"), before);
    }
}

TEST_P(ApplyRights, WhatTheRightsAllowIsAppliedWithTheLoginsAuditValues)
{
    // Its own record: changed, and the change is signed by the login.
    ASSERT_TRUE(apply(changed(kClerks, "clerk's own change")).applied);
    const QVariantList own = stored("5201", "\"MB019\", \"MODIFIER\", \"MODI_DATE\"");
    EXPECT_EQ(own.value(0).toString(), QString("clerk's own change"));
    EXPECT_EQ(own.value(1).toString(), QString("CLERK"));
    EXPECT_EQ(own.value(2).toString().trimmed(), QDate::currentDate().toString("yyyyMMdd"));

    // An added record naming another creator, group and date is stored as
    // the login's.
    const Setting forged{"D2", "5999", "forged", "ADMIN", "G01"};
    ASSERT_TRUE(apply({UpdateKind::Insert, {}, values(forged, "forged", 1.0)}).applied);
    const QVariantList added = stored("5999", "\"CREATOR\", \"USR_GROUP\", \"CREATE_DATE\"");
    EXPECT_EQ(added.value(0).toString(), QString("CLERK"));
    EXPECT_EQ(added.value(1).toString(), QString("G02"));
    EXPECT_EQ(added.value(2).toString().trimmed(), QDate::currentDate().toString("yyyyMMdd"));
}

TEST_P(ApplyRights, AddingNeedsTheAddRight)
{
    // Position 9 of the own-records field is the add right.
    direct().runAffected(
        "UPDATE \"QRXMC\" SET \"MC004\" = 'Y,N,Y,NYNNNYRRNNNN,NYNNNYN,NNNNNYN' "
        "WHERE \"MC001\" = 'CLERK'");
    ASSERT_EQ(m_connection.AppServer()->call("Connect", {loginArray("CLERK")}), Variant(0));
    const QStringList before = tableRows(direct(), "KPVMB");
    const Setting added{"D2", "5998", "new", "CLERK", "G02"};
    const ApplyResult result = apply({UpdateKind::Insert, {}, values(added, "new", 1.0)});
    EXPECT_FALSE(result.applied);
    EXPECT_EQ(result.errors.value(0).errorCode, kNoRight);
    EXPECT_TRUE(result.errors.value(0).message.startsWith(QLatin1String("You have no right to add records.")));
    EXPECT_EQ(tableRows(direct(), "KPVMB"), before);
}

TEST_P(ApplyRights, AmountFieldsNeedTheFullRightOfTheirGroup)
{
    // The demo table holds no amounts: its note stands in for a field of
    // the first amount group. Position 7 of the own-records field is that
    // group's right: "Y" full, "R" read-only, else none.
    direct().runAffected(
        "INSERT INTO \"QRXMP\" (\"MP001\", \"MP002\", \"MP003\") VALUES ('KPVI42', 'M11_AMOUNT1', 'mb019')");
    const Setting added{"D2", "5997", "entered amount", "CLERK", "G02"};
    const DeltaRecord refused[] = {
        changed(kClerks, "changed amount"),
        {UpdateKind::Modify,
         values(kClerks, kClerks.note, 1.0),
         {Variant(), Variant(), Variant(), Variant::null(), 2.0, Variant(), Variant(), Variant()}},  // cleared
        {UpdateKind::Insert, {}, values(added, added.note, 1.0)},
    };
    for (const char right : {'R', 'N'}) {
        SCOPED_TRACE(right);
        setOwnRecordRights(QStringLiteral("NYNNNY%1RYNNN").arg(QLatin1Char(right)));
        const QStringList before = tableRows(direct(), "KPVMB");
        for (const DeltaRecord& record : refused) {
            const ApplyResult result = apply(record);
            EXPECT_FALSE(result.applied);
            EXPECT_EQ(result.errors.value(0).errorCode, kNoRight);
            EXPECT_TRUE(result.errors.value(0).message.startsWith(
                QLatin1String(record.kind == UpdateKind::Insert ? "You have no right to enter amounts in MB019."
                                                                : "You have no right to change amounts in MB019.")))
                << result.errors.value(0).message.toStdString();
        }
        EXPECT_EQ(tableRows(direct(), "KPVMB"), before);
    }
    // A record added with the amount left empty is stored, as the screen stores it.
    VariantList emptyAmount = values(added, QString(), 1.0);
    emptyAmount[3] = Variant::null();
    EXPECT_TRUE(apply({UpdateKind::Insert, {}, emptyAmount}).applied);

    setOwnRecordRights(QStringLiteral("NYNNNYYRYNNN"));
    EXPECT_TRUE(apply(changed(kClerks, "changed amount")).applied);
    EXPECT_EQ(stored("5201", "\"MB019\"").value(0).toString(), QString("changed amount"));
}

INSTANTIATE_TEST_SUITE_P(Backends, ApplyRights, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

}  // namespace
