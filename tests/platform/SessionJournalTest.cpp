// What a fresh server object on another daemon is told before a client goes
// on with it, which lost calls may be sent again, and the apply ids.

#include "platform/wire/DataPacket.h"
#include "platform/wire/OpenRecords.h"
#include "platform/wire/SessionJournal.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace qx;
using wire::CallKind;

namespace {

// Builds an encoded record packet with the given number of one-column rows, 5100, 5101 and so on;
// the journal uses only its row count.
Variant packetOf(int rows)
{
    DataPacket packet;
    packet.fields = {FieldDef{"MB002", FieldType::String, 4, true, false, true}};
    for (int i = 0; i < rows; ++i) packet.rows << VariantList{QString::number(5100 + i)};
    return packet.toVariant();
}

// The replay as one line, for comparing whole.
std::string lines(const QList<JournalCall>& calls)
{
    // Array arguments print as [...] so the login and table lists stay short; joining everything
    // into one string checks the order and the number of calls together.
    QStringList out;
    for (const JournalCall& call : calls) {
        QStringList args;
        for (const Variant& a : call.args) args << (a.isArray() ? QStringLiteral("[...]") : varToStr(a));
        out << call.member + '(' + args.join(',') + ')';
    }
    return out.join(' ').toStdString();
}

// The login arguments, passed as one array, shared by every test that opens a session.
const VariantList kLogin{Variant::array({"KPVI42", "ADMIN", "DEMO", "DEMO"})};

}  // namespace

// Traced: the three AS_GetRecords packets hold 2+2+1 rows, so the replay fetches all 5 in one call
// with the reset flag true. The data requests come before the top row and the fetch, SetTopRow(50)
// is kept before the fetch and SetTopRow(0) after it, and the SvrData call and the Get of Connect
// are left out.
TEST(SessionJournal, ReplaysTheLoginTheRequestsAndTheRowsAlreadyDelivered)
{
    SessionJournal journal;
    EXPECT_TRUE(journal.replay().isEmpty());  // nothing before a login
    journal.note(CallKind::Invoke, "Connect", kLogin, 0);
    journal.note(CallKind::Invoke, "LoadTable", {Variant::array({"ADMIN", "KPVI42"})}, Variant());
    journal.note(CallKind::Invoke, "SetTopRow", {50}, Variant());
    journal.note(CallKind::Invoke, "AS_DataRequest", {"pvdMain", "MB001 = '5A'"}, Variant());
    journal.note(CallKind::Invoke, "AS_GetRecords", {"pvdMain", 2, true}, packetOf(2));
    journal.note(CallKind::Invoke, "AS_GetRecords", {"pvdMain", 2, false}, packetOf(2));
    journal.note(CallKind::Invoke, "AS_GetRecords", {"pvdMain", 2, false}, packetOf(1));
    journal.note(CallKind::Invoke, "SetTopRow", {0}, Variant());
    journal.note(CallKind::Invoke, "AS_DataRequest", {"pvdConSave", "ALL"}, Variant());
    // Reading members leave no trace.
    journal.note(CallKind::Invoke, "SvrData", {}, "X=1");
    journal.note(CallKind::Get, "Connect", {}, Variant());

    EXPECT_EQ(lines(journal.replay()),
              "Connect([...]) LoadTable([...]) AS_DataRequest(pvdConSave,ALL) "
              "AS_DataRequest(pvdMain,MB001 = '5A') SetTopRow(50) "
              "AS_GetRecords(pvdMain,5,True) SetTopRow(0)");
}

// The second fetch names the provider in other letters and has the reset flag true, so the earlier
// -1 fetch of seven rows is dropped and only the reopened 3 rows count. A SetTopRow(0) is replayed
// even though none was noted. A second Connect forgets everything noted before it, leaving only
// the login and SetTopRow(0).
TEST(SessionJournal, AReopenedQueryCountsAfreshAndANewLoginForgetsEverything)
{
    SessionJournal journal;
    journal.note(CallKind::Invoke, "Connect", kLogin, 0);
    journal.note(CallKind::Invoke, "AS_GetRecords", {"pvdMain", -1, true}, packetOf(7));
    journal.note(CallKind::Invoke, "AS_GetRecords", {"PVDMAIN", 3, true}, packetOf(3));
    EXPECT_EQ(lines(journal.replay()), "Connect([...]) SetTopRow(0) AS_GetRecords(PVDMAIN,3,True) SetTopRow(0)");

    journal.note(CallKind::Invoke, "Connect", kLogin, 0);
    EXPECT_EQ(lines(journal.replay()), "Connect([...]) SetTopRow(0)");
}

// An opening in one call is its request and its first packet.
TEST(SessionJournal, AnOpeningInOneCallIsReplayedAsItsRequestAndItsRows)
{
    // An AS_OpenRecords counts as its data request plus its first packet: 2 rows from the opening
    // and 1 from the later fetch replay as AS_GetRecords(pvdMain,3,True). The failed opening of
    // pvdColor leaves only its request in the replay.
    SessionJournal journal;
    journal.note(CallKind::Invoke, "Connect", kLogin, 0);
    journal.note(CallKind::Invoke, "AS_OpenRecords", {"pvdMain", "MB001 = '5A'", 40},
                 OpenRecordsAnswer::of(packetOf(2)).toVariant());
    journal.note(CallKind::Invoke, "AS_GetRecords", {"pvdMain", 40, false}, packetOf(1));
    // A first packet that could not be read: the request alone is in force.
    journal.note(CallKind::Invoke, "AS_OpenRecords", {"pvdColor", "MB001 = '5A'", -1},
                 OpenRecordsAnswer::failed("too large").toVariant());
    EXPECT_EQ(lines(journal.replay()),
              "Connect([...]) AS_DataRequest(pvdColor,MB001 = '5A') AS_DataRequest(pvdMain,MB001 = '5A') "
              "SetTopRow(0) AS_GetRecords(pvdMain,3,True) SetTopRow(0)");
    // The member name is matched regardless of case, and an opening may be sent again.
    EXPECT_TRUE(SessionJournal::repeatable(CallKind::Invoke, "as_openrecords", {"pvdMain", "", 40}));
}

// As the table shows, AS_ApplyUpdates may be repeated only when a fourth argument holds an apply
// id, and not when that argument is missing or null. Fetches, Connect, SimpleSql, Get and
// HasMember may be repeated; Put, the table inserts and deletes, and TransactionSQL may not.
TEST(SessionJournal, OnlyCallsThatCannotHaveChangedAnythingTwiceAreRepeated)
{
    const struct {
        CallKind kind;
        const char* member;
        VariantList args;
        bool repeatable;
    } cases[] = {
        {CallKind::Invoke, "AS_ApplyUpdates", {"pvdMain", Variant(), 0, "0123abcd"}, true},
        {CallKind::Invoke, "AS_ApplyUpdates", {"pvdMain", Variant(), 0}, false},
        {CallKind::Invoke, "AS_ApplyUpdates", {"pvdMain", Variant(), 0, Variant::null()}, false},
        {CallKind::Invoke, "as_getrecords", {"pvdMain", 2, false}, true},
        {CallKind::Invoke, "Connect", kLogin, true},
        {CallKind::Invoke, "SimpleSql", {"SELECT 1", ""}, true},
        {CallKind::Invoke, "InsertConTable", {Variant::array({"a"})}, false},
        {CallKind::Invoke, "DeleteConTable", {Variant::array({"a"})}, false},
        {CallKind::Invoke, "TransactionSQL", {"UPDATE ..."}, false},
        {CallKind::Put, "Anything", {1}, false},
        {CallKind::Get, "Anything", {}, true},
        {CallKind::HasMember, "Anything", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        EXPECT_EQ(SessionJournal::repeatable(c.kind, c.member, c.args), c.repeatable);
    }
}

TEST(ApplyIds, EveryApplyGetsAnIdOfItsOwn)
{
    // Each id must be 32 lowercase hex digits, and two calls in a row must differ; that id is what
    // lets a resent AS_ApplyUpdates count as repeatable above.
    const QString first = newApplyId();
    const QString second = newApplyId();
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(first).hasMatch()) << first.toStdString();
    EXPECT_NE(first, second);
}

TEST(DataPacket, CountsTheRowsOfAnEncodedPacketWithoutDecodingThem)
{
    // The count comes from the encoded packet; a plain text, or an array that is not a packet,
    // gives 0 rather than throwing.
    EXPECT_EQ(DataPacket::rowCountOf(packetOf(3)), 3);
    EXPECT_EQ(DataPacket::rowCountOf(packetOf(0)), 0);
    EXPECT_EQ(DataPacket::rowCountOf(Variant("not a packet")), 0);
    EXPECT_EQ(DataPacket::rowCountOf(Variant::array({1, 2})), 0);
}
