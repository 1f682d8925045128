// The daemon in process: a socket connection (or a hand-made client) against
// the session server on a free loopback port, with the echo server object.

#include "EchoServer.h"
#include "InProcessDaemon.h"
#include "RawClient.h"
#include "platform/wire/SocketConnection.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTimer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <thread>

using namespace qx;
using namespace qx::wire;

namespace {

// Builds a connection that is configured but not opened yet, aimed at the loopback address. The
// default user and password match an entry in the in-process daemon's credential store. Both time
// limits are set to 10 s instead of the 30 s default, so a hang fails the test sooner.
std::unique_ptr<SocketConnection> connectionTo(quint16 port, const QString& user = QStringLiteral("DS"),
                                               const QString& password = QStringLiteral("right pw"))
{
    auto connection = std::make_unique<SocketConnection>();
    connection->setAddress(QStringLiteral("127.0.0.1"));
    connection->setPort(port);
    connection->setUserName(user);
    connection->setPassword(password);
    connection->setConnectTimeout(10000);
    connection->setCallTimeout(10000);
    return connection;
}

// Runs the member through invoke and returns the DispatchError message, or an empty string when
// the call succeeds; other exception types propagate. args is taken by value, so argument values
// the server writes back never reach the caller's list.
QString callError(const DispatchPtr& server, const QString& member, VariantList args = {})
{
    try {
        server->invoke(member, args);
    } catch (const DispatchError& e) {
        return e.message();
    }
    return QString();
}

// The six-element login array passed to Connect. Element 1 is the user name, which EchoServer
// stores and later reports as USER_ID in SvrData.
Variant loginFor(const QString& user)
{
    return Variant::array({"KPVI42", user, "01", "", true, false});
}

}  // namespace

// Each test gets a fresh daemon on its own free loopback port, created with the fixture and
// destroyed with it, so sessions and EchoServer objects do not carry over between tests.
class Daemon : public ::testing::Test {
protected:
    InProcessDaemon daemon;
};

TEST_F(Daemon, DefaultsOfTheConnection)
{
    // Checks a connection that was never configured: port 211, not connected, and both time limits
    // at 30000 ms. Port and Connected are read through property(), by name.
    SocketConnection connection;
    EXPECT_EQ(connection.property("Port").toInt(), 211);
    EXPECT_FALSE(connection.property("Connected").toBool());
    EXPECT_EQ(connection.callTimeout(), 30000);
    EXPECT_EQ(connection.connectTimeout(), 30000);
}

TEST_F(Daemon, CallsAndReferenceArgumentsCross)
{
    auto connection = connectionTo(daemon.port());
    connection->Open();
    ASSERT_TRUE(connection->connected());
    const DispatchPtr server = connection->AppServer();
    // className reports the name EchoServer passes to DispatchObject, which shows the remote
    // object really is the registered EchoServer.
    EXPECT_EQ(server->className(), QStringLiteral("SrvIS01S.Class1"));

    // The grid holds differently typed values at (0,0) and (1,1), so the round trip must keep
    // per-element types inside a two-dimensional array.
    VariantArray grid(0, 1, 0, 1);
    grid.at(0, 0) = Variant(QStringLiteral("srv1"));
    grid.at(1, 1) = Variant(212);
    // Each value must come back with the same type as well as an equal value, so the empty and
    // null Variants, the text, the code-page string and the date cannot collapse into one another.
    for (const Variant& value : {Variant(), Variant::null(), Variant(QStringLiteral("凭证")), Variant(grid),
                                 Variant::fromCodePage("\xC6\xBE", 936), Variant::fromDate(46363.0)}) {
        const Variant back = server->call(QStringLiteral("Echo"), {value});
        EXPECT_EQ(back.type(), value.type());
        EXPECT_EQ(back, value);
    }

    VariantList args{Variant(QStringLiteral("left")), Variant::array({1, 2})};
    // invoke receives args by reference and the server's Swap exchanges its two entries. The
    // caller therefore sees them reversed afterwards, apart from the returned "swapped".
    EXPECT_EQ(server->invoke(QStringLiteral("swap"), args), Variant(QStringLiteral("swapped")));
    EXPECT_EQ(args[0], Variant::array({1, 2}));
    EXPECT_EQ(args[1], Variant(QStringLiteral("left")));

    server->setProperty(QStringLiteral("Counter"), Variant(5));
    EXPECT_EQ(server->getProperty(QStringLiteral("Counter")), Variant(5));
    // Twice is a read-only indexed property, so getProperty with index {4} returns 4 * 2 = 8.
    EXPECT_EQ(server->getProperty(QStringLiteral("Twice"), {Variant(4)}), Variant(8));
    EXPECT_TRUE(server->hasMember(QStringLiteral("SvrData")));
    EXPECT_FALSE(server->hasMember(QStringLiteral("DropAllTables")));

    // Connect stores element 1 of the login array, DS, which SvrData then reports as USER_ID=DS.
    EXPECT_EQ(server->call(QStringLiteral("Connect"), {loginFor(QStringLiteral("DS"))}), Variant(0));
    EXPECT_EQ(server->call(QStringLiteral("SvrData")).toString(), QStringLiteral("USER_ID=DS\nUSER_GROUP=G1"));
}

// A frame larger than the socket takes at once leaves partly straight and
// partly through the socket's buffer, in both directions; it arrives whole and
// before the call that follows it.
TEST_F(Daemon, AFrameLargerThanTheSocketTakesAtOnceArrivesWholeAndInOrder)
{
    auto connection = connectionTo(daemon.port());
    // No explicit Open: AppServer opens the connection on demand.
    const DispatchPtr server = connection->AppServer();
    QList<Variant> rows;
    // Each row is r right-aligned in a 4000-character field padded with 'x'; for example, r = 7
    // gives 3999 'x' characters followed by "7". That makes 1000 rows of 4000 characters.
    for (int r = 0; r < 1000; ++r) rows.append(Variant(QStringLiteral("%1").arg(r, 4000, 10, QChar('x'))));
    const Variant large = Variant::array(rows);  // about 8 MB on the wire, more than loopback buffers hold
    // A small Echo follows each large one. If part of the large reply were left unread, the small
    // call would not get its own value back.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(server->call(QStringLiteral("Echo"), {large}), large);
        EXPECT_EQ(server->call(QStringLiteral("Echo"), {Variant(round)}), Variant(round));
    }
}

TEST_F(Daemon, ServerErrorTextReachesTheCallerAndTheSessionGoesOn)
{
    auto connection = connectionTo(daemon.port());
    const DispatchPtr server = connection->AppServer();  // opens on demand
    // The server's error text arrives unchanged, including non-ASCII characters. Afterwards the
    // session stays connected and a plain Echo still works.
    EXPECT_EQ(callError(server, QStringLiteral("Fail"), {Variant(QStringLiteral("记录已被他人修改"))}),
              QStringLiteral("记录已被他人修改"));
    EXPECT_TRUE(connection->connected());
    EXPECT_EQ(server->call(QStringLiteral("Echo"), {Variant(1)}), Variant(1));
}

TEST_F(Daemon, ObjectsCannotCrossInEitherDirection)
{
    auto connection = connectionTo(daemon.port());
    const DispatchPtr server = connection->AppServer();
    // Object references are rejected both ways: one returned by the server and one sent by the
    // client. Each error names the class of the object involved.
    EXPECT_TRUE(callError(server, QStringLiteral("MakeObject")).contains(QStringLiteral("Echo.Child")));
    const Variant local(DispatchPtr(std::make_shared<DispatchObject>(QStringLiteral("Local.Thing"))));
    EXPECT_TRUE(callError(server, QStringLiteral("Echo"), {local}).contains(QStringLiteral("Local.Thing")));
    EXPECT_EQ(server->call(QStringLiteral("Echo"), {Variant(2)}), Variant(2));  // still usable
}

TEST_F(Daemon, WrongCredentialsGetNothing)
{
    // EchoServer::created counts constructions across the process. An unchanged count shows that
    // no failed login got as far as creating a server object.
    const int createdBefore = EchoServer::created;
    // The cases are a wrong password, an empty password, the right name in lower case, an unknown
    // user, both fields empty, and a known non-ASCII user with another user's password.
    const struct {
        QString user;
        QString password;
    } cases[] = {
        {QStringLiteral("DS"), QStringLiteral("wrong")},
        {QStringLiteral("DS"), QString()},
        {QStringLiteral("ds"), QStringLiteral("right pw")},
        {QStringLiteral("GHOST"), QStringLiteral("right pw")},
        {QString(), QString()},
        {QStringLiteral("李四"), QStringLiteral("right pw")},
    };
    for (const auto& c : cases) {
        auto connection = connectionTo(daemon.port(), c.user, c.password);
        const QString error = openError(*connection);
        // Unknown users and wrong passwords must produce the same message.
        EXPECT_TRUE(error.contains(QStringLiteral("Invalid user name or password"))) << error.toStdString();
        EXPECT_FALSE(connection->connected());
    }
    EXPECT_EQ(EchoServer::created, createdBefore);

    // The same non-ASCII name succeeds with its own password. This shows the refusal above came
    // from the password, not from how the name is encoded.
    auto chinese = connectionTo(daemon.port(), QStringLiteral("李四"), QStringLiteral("密码"));
    EXPECT_EQ(openError(*chinese), QString());
}

TEST_F(Daemon, CallsBeforeLoginAreRefused)
{
    const int createdBefore = EchoServer::created;
    // RawClient sends a call frame without logging in first. ASSERT_TRUE requires that
    // bytesUntilClosed produced a result, and isEmpty requires that the daemon wrote nothing back
    // before closing.
    RawClient raw(daemon.port());
    raw.send(CallRequest{1, CallKind::Invoke, QStringLiteral("SvrData"), {}});
    const auto received = raw.bytesUntilClosed();
    ASSERT_TRUE(received);
    EXPECT_TRUE(received->isEmpty());
    EXPECT_EQ(EchoServer::created, createdBefore);
}

TEST_F(Daemon, ConnectForAnotherUserIsRefused)
{
    auto connection = connectionTo(daemon.port());
    const DispatchPtr server = connection->AppServer();
    // The session is authenticated as DS, so a login array naming ADMIN is refused. EchoServer's
    // own Connect stores any name, so the empty USER_ID afterwards shows the refused call never
    // reached the object. A matching Connect then succeeds.
    EXPECT_TRUE(callError(server, QStringLiteral("Connect"), {loginFor(QStringLiteral("ADMIN"))})
                    .contains(QStringLiteral("Connect refused")));
    EXPECT_EQ(server->call(QStringLiteral("SvrData")).toString(), QStringLiteral("USER_ID=\nUSER_GROUP=G1"));
    EXPECT_EQ(server->call(QStringLiteral("Connect"), {loginFor(QStringLiteral("DS"))}), Variant(0));
}

TEST_F(Daemon, UnansweredCallEndsAtTheTimeLimitAndClosesTheConnection)
{
    // alive counts objects not yet destroyed; opening the session must create exactly one.
    const int aliveBefore = EchoServer::alive;
    auto connection = connectionTo(daemon.port());
    connection->setCallTimeout(200);
    const DispatchPtr server = connection->AppServer();
    EXPECT_EQ(EchoServer::alive, aliveBefore + 1);

    // The server sleeps 1500 ms against a 200 ms limit. The error names the limit, and the
    // connection is closed rather than left waiting for the late reply, so later calls fail with a
    // "closed" message.
    const QString error = callError(server, QStringLiteral("Sleep"), {Variant(1500)});
    EXPECT_TRUE(error.contains(QStringLiteral("within 200 ms"))) << error.toStdString();
    EXPECT_FALSE(connection->connected());
    EXPECT_TRUE(callError(server, QStringLiteral("Echo"), {Variant(1)}).contains(QStringLiteral("closed")));
    // The daemon finishes the call, finds the client gone and drops the object.
    EXPECT_TRUE(eventually([&] { return EchoServer::alive == aliveBefore; }));
}

TEST_F(Daemon, CallsDoNotRunTheCallersEventLoop)
{
    // The zero-delay timer is queued before a 50 ms server call. It has still not fired when the
    // call returns, which shows call does not process the caller's events while waiting; it fires
    // only once processEvents runs.
    auto connection = connectionTo(daemon.port());
    const DispatchPtr server = connection->AppServer();
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    server->call(QStringLiteral("Sleep"), {Variant(50)});
    EXPECT_FALSE(fired);
    QCoreApplication::processEvents();
    EXPECT_TRUE(fired);
}

TEST_F(Daemon, MalformedOrOversizedFramesCloseOnlyThatConnection)
{
    // This good session stays open throughout and must still answer Echo after each bad raw
    // connection has been closed.
    auto good = connectionTo(daemon.port());
    const DispatchPtr server = good->AppServer();

    // Four protocol breaks: an unparseable frame after a valid login, an 8000-byte frame before
    // login, a length header one past kMaxFrameBytes after login, and a login answer that nobody
    // asked for.
    auto garbageAfterLogin = [&](RawClient& raw) {
        EXPECT_TRUE(raw.logIn(QStringLiteral("DS"), QStringLiteral("right pw")));
        raw.sendBytes(framed(QByteArray("\x01\x05garbage", 9)));
    };
    auto hugeBeforeLogin = [&](RawClient& raw) { raw.sendBytes(framed(QByteArray(8000, 'x'))); };
    auto hugeAfterLogin = [&](RawClient& raw) {
        EXPECT_TRUE(raw.logIn(QStringLiteral("DS"), QStringLiteral("right pw")));
        // Only the 4-byte little-endian length header is sent and no body follows.
        // bytesUntilClosed can only report a close if the daemon acts on the announced size alone.
        QByteArray header(4, '\0');
        qToLittleEndian(quint32(kMaxFrameBytes + 1), header.data());
        raw.sendBytes(header);
    };
    auto loginOutOfOrder = [&](RawClient& raw) { raw.send(LoginAnswer{QByteArray(32, 'a')}); };
    const std::function<void(RawClient&)> attacks[] = {garbageAfterLogin, hugeBeforeLogin, hugeAfterLogin,
                                                       loginOutOfOrder};
    for (const auto& attack : attacks) {
        RawClient raw(daemon.port());
        attack(raw);
        EXPECT_TRUE(raw.bytesUntilClosed());
        EXPECT_EQ(server->call(QStringLiteral("Echo"), {Variant(3)}), Variant(3));
    }
}

TEST_F(Daemon, ManyClientsAreServedAtOnce)
{
    // Six threads each open their own connection and make 25 calls with values unique to the
    // client; client 2, call 7 sends 2007. A reply delivered to the wrong client fails the
    // comparison. Exceptions inside a thread are swallowed and only lower the final count below 6
    // * 25 = 150.
    constexpr int kClients = 6;
    constexpr int kCalls = 25;
    std::atomic_int correct{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&, c] {
            try {
                auto connection = connectionTo(daemon.port());
                const DispatchPtr server = connection->AppServer();
                for (int i = 0; i < kCalls; ++i)
                    if (server->call(QStringLiteral("Echo"), {Variant(c * 1000 + i)}) == Variant(c * 1000 + i))
                        ++correct;
            } catch (const std::exception&) {}
        });
    }
    for (auto& client : clients) client.join();
    EXPECT_EQ(correct, kClients * kCalls);
}

TEST_F(Daemon, UnservedServerClassIsRefused)
{
    auto connection = connectionTo(daemon.port());
    // Open asks for a class the daemon has not registered and fails with "not served".
    connection->setServerName(QStringLiteral("Other.Class"));
    EXPECT_TRUE(openError(*connection).contains(QStringLiteral("not served")));
}

TEST_F(Daemon, ClosedConnectionAndMissingServerGiveClearErrors)
{
    auto connection = connectionTo(daemon.port());
    const DispatchPtr server = connection->AppServer();
    // After Close, the DispatchPtr obtained earlier still exists, but its calls fail with a
    // "closed" error.
    connection->Close();
    EXPECT_FALSE(connection->connected());
    EXPECT_TRUE(callError(server, QStringLiteral("Echo"), {Variant(1)}).contains(QStringLiteral("closed")));

    QTcpServer unused;  // a port nobody listens on any more
    // Listening on port 0 lets the system pick a free port. Closing it right away leaves a port
    // with no listener, so Open reports "cannot connect".
    unused.listen(QHostAddress::LocalHost, 0);
    const quint16 deadPort = unused.serverPort();
    unused.close();
    auto nowhere = connectionTo(deadPort);
    EXPECT_TRUE(openError(*nowhere).contains(QStringLiteral("cannot connect")));

    // A connection with no address fails Open with an error that mentions the address.
    SocketConnection noAddress;
    EXPECT_TRUE(openError(noAddress).contains(QStringLiteral("address")));
}

TEST(DaemonLimits, IdleAndSilentConnectionsAreClosed)
{
    // Both limits are cut to 300 ms. A raw client that never logs in is closed at the login limit,
    // and an opened session that makes no calls is dropped at the idle limit; after that its calls
    // return an error.
    auto settings = InProcessDaemon::quickSettings();
    settings.idleTimeoutMs = 300;
    settings.loginTimeoutMs = 300;
    InProcessDaemon daemon(settings);

    RawClient silent(daemon.port());
    EXPECT_TRUE(silent.bytesUntilClosed());

    auto connection = connectionTo(daemon.port());
    const DispatchPtr server = connection->AppServer();
    EXPECT_TRUE(eventually([&] { return daemon.sessionCount() == 0; }));
    EXPECT_FALSE(callError(server, QStringLiteral("Echo"), {Variant(1)}).isEmpty());
}

TEST(DaemonLimits, SessionsBeyondTheMaximumAreTurnedAway)
{
    auto settings = InProcessDaemon::quickSettings();
    // With one session allowed, a second Open is refused with "too many sessions" while the first
    // session keeps working.
    settings.maxSessions = 1;
    InProcessDaemon daemon(settings);
    auto first = connectionTo(daemon.port());
    first->Open();
    auto second = connectionTo(daemon.port());
    EXPECT_TRUE(openError(*second).contains(QStringLiteral("too many sessions")));
    EXPECT_EQ(first->AppServer()->call(QStringLiteral("Echo"), {Variant(1)}), Variant(1));
}

TEST(DaemonLimits, InProcessServerNeedsNoSocket)
{
    SocketConnection connection;
    // setAppServer attaches a local object directly. The connection reports itself connected with
    // no address or socket, calls go straight to the object, and Close disconnects it.
    connection.setAppServer(std::make_shared<EchoServer>());
    EXPECT_TRUE(connection.connected());
    EXPECT_EQ(connection.AppServer()->call(QStringLiteral("Echo"), {Variant(4)}), Variant(4));
    connection.Close();
    EXPECT_FALSE(connection.connected());
}
