/*
 * Runs CallRequest values through dispatchCall against an EchoServer and checks the CallReply that
 * comes back. A Connect call is screened first: connectNamesUser compares the user at index 1 of
 * the login array with the session's user, and a bound company is compared with index 2. A refused
 * Connect gives an error reply, and the server object still has no login, as its SvrData answer
 * shows. The other tests check that only arguments whose value or type changed come back, property
 * get and put, member queries, and that failures become error replies that carry the call id and
 * the thrown text.
 */
#include "EchoServer.h"
#include "daemon/CallDispatcher.h"
#include "daemon/ConnectGuard.h"

#include <gtest/gtest.h>

using namespace qx;
using namespace qx::wire;
using qx::daemon::dispatchCall;

namespace {
// Builds the six-element login array the Connect tests send. The user is at index 1 and company
// "01" is at index 2; the other elements stay fixed.
Variant loginFor(const Variant& user)
{
    return Variant::array({"KPVI42", user, "01", "", true, false});
}

// Every request gets call id 9, which FailuresBecomeErrorRepliesWithTheirText expects to find
// again in each reply.
CallRequest call(CallKind kind, const QString& member, VariantList args)
{
    return CallRequest{9, kind, member, std::move(args)};
}
}  // namespace

TEST(ConnectGuard, OnlyTheSessionUsersLoginPasses)
{
    VariantArray fromOne(1, 2);  // element 1 is the user whatever the low bound
    fromOne.at(1) = Variant(QStringLiteral("DS"));
    // Four bounds make a two-dimensional array, and the "two-dimensional" row expects it to be
    // refused.
    VariantArray grid(0, 1, 0, 1);
    // Each row gives the arguments of a Connect and whether connectNamesUser accepts them for
    // session user "DS". The match is exact, so "ds" or "DS " fails, while the same text held as
    // code page 936 bytes passes.
    const struct {
        const char* what;
        VariantList args;
        bool passes;
    } cases[] = {
        {"own user", {loginFor("DS")}, true},
        {"own user as GB bytes", {loginFor(Variant::fromCodePage("DS", 936))}, true},
        {"array from 1", {Variant(fromOne)}, true},
        {"other user", {loginFor("ADMIN")}, false},
        {"user in other case", {loginFor("ds")}, false},
        {"user with blank", {loginFor("DS ")}, false},
        {"no arguments", {}, false},
        {"not an array", {Variant("DS")}, false},
        {"array too short", {Variant::array({"KPVI42"})}, false},
        {"user not a text", {loginFor(Variant(1))}, false},
        {"user Null", {loginFor(Variant::null())}, false},
        {"two-dimensional", {Variant(grid)}, false},
    };
    // The row's name is streamed into the failure message, so a failing case can be told apart.
    for (const auto& c : cases) EXPECT_EQ(daemon::connectNamesUser(c.args, QStringLiteral("DS")), c.passes) << c.what;
    // isConnectMember ignores case but compares the whole name, so "ConnectLookUp" does not count
    // as Connect.
    EXPECT_TRUE(daemon::isConnectMember(QStringLiteral("cONNECT")));
    EXPECT_FALSE(daemon::isConnectMember(QStringLiteral("ConnectLookUp")));
}

TEST(CallDispatcher, ConnectForAnotherUserNeverReachesTheServer)
{
    EchoServer server;
    // The refusal holds whether Connect arrives as Invoke, Get or Put, so no call kind lets
    // another user's login through.
    for (CallKind kind : {CallKind::Invoke, CallKind::Get, CallKind::Put}) {
        const CallReply reply =
            dispatchCall(server, call(kind, QStringLiteral("connect"), {loginFor("ADMIN")}), QStringLiteral("DS"));
        EXPECT_FALSE(reply.ok);
        EXPECT_TRUE(reply.error.contains(QStringLiteral("refused"))) << reply.error.toStdString();
    }
    // The server object still has no login: it never saw the refused Connect.
    EXPECT_EQ(server.call(QStringLiteral("SvrData")).toString(), QStringLiteral("USER_ID=\nUSER_GROUP=G1"));

    // The session's own login passes on to the server, whose Connect returns 0.
    const CallReply own =
        dispatchCall(server, call(CallKind::Invoke, QStringLiteral("Connect"), {loginFor("DS")}), QStringLiteral("DS"));
    ASSERT_TRUE(own.ok) << own.error.toStdString();
    EXPECT_EQ(own.result, Variant(0));
}

TEST(CallDispatcher, ASessionBoundToACompanyConnectsForItOnly)
{
    // Builds a Connect for user "DS" with the given company at index 2 of the login array.
    const auto connectFor = [](const Variant& company) {
        return call(CallKind::Invoke, QStringLiteral("Connect"),
                    {Variant::array({"KPVI42", "DS", company, "", true, false})});
    };
    // An empty bound QString means the session is not bound, so any company passes. Otherwise the
    // company must match exactly, following the same rules as the user.
    const struct {
        const char* what;
        Variant company;
        QString bound;
        bool passes;
    } cases[] = {
        {"the bound company", "01", QStringLiteral("01"), true},
        {"as GB bytes", Variant::fromCodePage("01", 936), QStringLiteral("01"), true},
        {"another company", "02", QStringLiteral("01"), false},
        {"with a blank", "01 ", QStringLiteral("01"), false},
        {"not a text", Variant(1), QStringLiteral("01"), false},
        {"any company when unbound", "02", QString(), true},
    };
    for (const auto& c : cases) {
        // Each row gets a fresh EchoServer, so a Connect passed in an earlier row cannot leave a
        // login behind for the SvrData check.
        EchoServer server;
        const CallReply reply = dispatchCall(server, connectFor(c.company), QStringLiteral("DS"), c.bound);
        EXPECT_EQ(reply.ok, c.passes) << c.what << ": " << reply.error.toStdString();
        // A refused Connect never reaches the server object.
        if (c.passes) continue;
        EXPECT_EQ(server.call(QStringLiteral("SvrData")).toString(), QStringLiteral("USER_ID=\nUSER_GROUP=G1"))
            << c.what;
    }
}

TEST(CallDispatcher, ReturnsOnlyTheArgumentsTheCallChanged)
{
    EchoServer server;
    // As these expectations show, Swap exchanges its two arguments and returns "swapped".
    // changedArgs holds an (index, new value) pair for each argument that differs afterwards: with
    // 1 and "b" both differ, and with 1 and 1 neither does.
    const CallReply reply =
        dispatchCall(server, call(CallKind::Invoke, QStringLiteral("Swap"), {Variant(1), Variant("b")}), QString());
    ASSERT_TRUE(reply.ok);
    EXPECT_EQ(reply.result, Variant(QStringLiteral("swapped")));
    EXPECT_EQ(reply.changedArgs, (QList<QPair<qint32, Variant>>{{0, Variant("b")}, {1, Variant(1)}}));

    const CallReply same =
        dispatchCall(server, call(CallKind::Invoke, QStringLiteral("Swap"), {Variant(1), Variant(1)}), QString());
    EXPECT_TRUE(same.changedArgs.isEmpty());

    // Int32 1 and Int64 1 differ in type: the caller must see the new type.
    const CallReply typed = dispatchCall(
        server, call(CallKind::Invoke, QStringLiteral("Swap"), {Variant(1), Variant(qint64(1))}), QString());
    EXPECT_EQ(typed.changedArgs.size(), 2);

    // Arrays: the same one, or an equal one, is not sent back; another is.
    const Variant a = Variant::array({"x", 1});
    const Variant equalToA = Variant::array({"x", 1});
    const Variant b = Variant::array({"y", 1});
    // Returns only the changedArgs of a Swap of the two values.
    const auto swapped = [&](const Variant& first, const Variant& second) {
        return dispatchCall(server, call(CallKind::Invoke, QStringLiteral("Swap"), {first, second}), QString())
            .changedArgs;
    };
    EXPECT_TRUE(swapped(a, a).isEmpty());
    EXPECT_TRUE(swapped(a, equalToA).isEmpty());
    // a and b differ, so both positions come back, each now holding the other's array.
    EXPECT_EQ(swapped(a, b), (QList<QPair<qint32, Variant>>{{0, b}, {1, a}}));
}

TEST(CallDispatcher, PropertiesAndMemberQueries)
{
    EchoServer server;
    // "Counter" is put and "counter" is read back, so property names match without regard to case.
    EXPECT_TRUE(dispatchCall(server, call(CallKind::Put, QStringLiteral("Counter"), {Variant(7)}), {}).ok);
    EXPECT_EQ(dispatchCall(server, call(CallKind::Get, QStringLiteral("counter"), {}), {}).result, Variant(7));
    // A Get may take arguments: Twice with 21 returns 42.
    EXPECT_EQ(dispatchCall(server, call(CallKind::Get, QStringLiteral("Twice"), {Variant(21)}), {}).result,
              Variant(42));
    EXPECT_EQ(dispatchCall(server, call(CallKind::HasMember, QStringLiteral("echo"), {}), {}).result, Variant(true));
    // An unknown name gives a false result rather than an error reply.
    EXPECT_EQ(dispatchCall(server, call(CallKind::HasMember, QStringLiteral("Nope"), {}), {}).result, Variant(false));

    // A Put carrying two values is refused.
    const CallReply twoValues =
        dispatchCall(server, call(CallKind::Put, QStringLiteral("Counter"), {Variant(1), Variant(2)}), {});
    EXPECT_FALSE(twoValues.ok);
}

TEST(CallDispatcher, FailuresBecomeErrorRepliesWithTheirText)
{
    EchoServer server;
    // Each row pairs a failing request with text its error must contain: the thrown message with
    // its Chinese text intact, the unknown member's name, or Echo's complaint when it gets no
    // arguments.
    const struct {
        CallRequest request;
        QString expected;
    } cases[] = {
        {call(CallKind::Invoke, QStringLiteral("Fail"), {Variant(QStringLiteral("记录已被删除"))}),
         QStringLiteral("记录已被删除")},
        {call(CallKind::Invoke, QStringLiteral("NoSuchMethod"), {}), QStringLiteral("NoSuchMethod")},
        {call(CallKind::Invoke, QStringLiteral("Echo"), {}), QStringLiteral("arguments expected")},
    };
    for (const auto& c : cases) {
        const CallReply reply = dispatchCall(server, c.request, {});
        EXPECT_FALSE(reply.ok);
        // The reply keeps the request's call id even on failure, so the client can match it to its
        // call.
        EXPECT_EQ(reply.callId, 9u);
        EXPECT_TRUE(reply.error.contains(c.expected)) << reply.error.toStdString();
    }
}
