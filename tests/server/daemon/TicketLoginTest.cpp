// Logins by ticket against the daemon in process: the first login of a client
// proves the password and takes a ticket; the later ones present it instead.

#include "EchoServer.h"
#include "InProcessDaemon.h"
#include "platform/wire/ChallengeResponse.h"
#include "platform/wire/HeldLoginTickets.h"
#include "platform/wire/LoginTicketProof.h"
#include "platform/wire/SocketConnection.h"
#include "platform/wire/WireChannel.h"

#include <QTcpSocket>

#include <gtest/gtest.h>

using namespace qx;
using namespace qx::wire;

namespace {

const QString kUser = QStringLiteral("DS");
const QString kPassword = QStringLiteral("right pw");
const QString kCompany = QStringLiteral("01");
// Every TicketLogin daemon gets this secret, so a ticket issued by one is accepted by another that
// has it.
const QByteArray kSharedSecret = "secret of the daemons of one site";

// Builds an unopened connection on loopback as kUser. The tests pass an empty password when the
// connection is meant to log in with a ticket held for its place.
std::unique_ptr<SocketConnection> connectionTo(quint16 port, const QString& password, const QString& company = kCompany)
{
    auto connection = std::make_unique<SocketConnection>();
    connection->setAddress(QStringLiteral("127.0.0.1"));
    connection->setPort(port);
    connection->setUserName(kUser);
    connection->setPassword(password);
    connection->setCompany(company);
    connection->setConnectTimeout(10000);
    connection->setCallTimeout(10000);
    return connection;
}

// The place a held ticket is filed under: address, port, user and company. A ticket taken for one
// daemon or company is therefore not presented to another.
auth::TicketPlace placeOf(quint16 port, const QString& user = kUser, const QString& company = kCompany)
{
    return {QStringLiteral("127.0.0.1"), port, user, company};
}

// Logs in with the password and returns the ticket the daemon issued.
auth::HeldTicket ticketFrom(quint16 port)
{
    // Held tickets are cleared first, so the ticket taken after this login can only be the one it
    // issued.
    auth::forgetLoginTickets();
    auto connection = connectionTo(port, kPassword);
    connection->Open();
    const auto held = auth::takeLoginTicket(placeOf(port));
    if (!held) throw std::runtime_error("no ticket issued");
    return *held;
}

// The client's side of a login by ticket done by hand, so that a ticket can
// be presented as anyone, from another local address, or twice.
LoginResult presentTicket(quint16 port, const auth::HeldTicket& held, const QString& user = kUser,
                          const QString& company = kCompany, const QHostAddress& from = QHostAddress::LocalHost)
{
    QTcpSocket socket;
    // Binding lets a test come from another loopback address such as 127.0.0.2. A failed bind or
    // connect returns a refused LoginResult, so the caller's checks report why.
    if (!socket.bind(from)) return {false, QStringLiteral("cannot bind"), {}, {}, {}};
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(10000)) return {false, QStringLiteral("cannot connect"), {}, {}, {}};
    WireChannel channel(socket, kMaxFrameBytes);
    const QDeadlineTimer deadline(10000);
    auth::TicketLoginFields fields{user, company, QString(), auth::makeNonce(), {}, held.ticket};
    // The request carries the ticket and company instead of a password proof. The daemon may
    // refuse at once with a LoginResult instead of sending a challenge.
    channel.send(LoginRequest{user, QString(), fields.clientNonce, company, held.ticket}, deadline);
    Message first = channel.receive(deadline);
    if (auto* early = std::get_if<LoginResult>(&first)) return *early;
    fields.serverNonce = std::get<LoginChallenge>(first).nonce;
    // The auth message binds user, company, both nonces and the ticket. Both the client proof and
    // the expected server signature are keyed with the ticket's key.
    const QByteArray message = auth::ticketAuthMessage(fields);
    channel.send(LoginAnswer{auth::ticketClientProof(held.key, message)}, deadline);
    LoginResult result = std::get<LoginResult>(channel.receive(deadline));
    // The daemon must also show it knows the key. An acceptance with the wrong signature is turned
    // into a refusal here.
    if (result.accepted && result.serverSignature != auth::ticketServerSignature(held.key, message))
        return {false, QStringLiteral("the daemon did not prove the ticket's key"), {}, {}, {}};
    return result;
}

// The argument array for the application server's Connect call, with the company as its third
// element.
Variant loginFor(const QString& company)
{
    return Variant::array({"KPVI42", kUser, company, "", true, false});
}

}  // namespace

class TicketLogin : public ::testing::Test {
protected:
    // Held tickets live outside the fixture, so they are cleared after each test to keep one
    // test's tickets from being presented in the next.
    void TearDown() override { auth::forgetLoginTickets(); }
    InProcessDaemon daemon{InProcessDaemon::quickSettings(), kSharedSecret};
};

TEST_F(TicketLogin, LaterConnectionsOfOneClientNeedNoPassword)
{
    auth::forgetLoginTickets();
    auto first = connectionTo(daemon.port(), kPassword);
    first->Open();
    // Each login by ticket hands on a new one: a whole opening runs on one password check.
    std::vector<std::unique_ptr<SocketConnection>> later;
    // Each connection without a password logs in with the held ticket and receives a successor
    // that the next one uses. Together with the first password login, that makes four sessions.
    for (int i = 0; i < 3; ++i) {
        later.push_back(connectionTo(daemon.port(), QString()));
        EXPECT_EQ(openError(*later.back()), QString()) << i;
        EXPECT_EQ(later.back()->AppServer()->call(QStringLiteral("Echo"), {Variant(i)}), Variant(i));
    }
    EXPECT_EQ(daemon.sessionCount(), 4);
}

TEST_F(TicketLogin, ATicketNeverStandsInForAnotherPassword)
{
    auth::forgetLoginTickets();
    auto first = connectionTo(daemon.port(), kPassword);
    first->Open();
    auto wrong = connectionTo(daemon.port(), QStringLiteral("wrong pw"));
    // The wrong password is checked on its own merits and fails. The held ticket is neither used
    // in its place nor consumed.
    EXPECT_TRUE(openError(*wrong).contains(QStringLiteral("Invalid user name or password")));
    // The ticket is still there for the logins of the right password.
    auto none = connectionTo(daemon.port(), QString());
    EXPECT_EQ(openError(*none), QString());
}

TEST_F(TicketLogin, NoTicketWithoutACompanyOrWhenTurnedOff)
{
    auth::forgetLoginTickets();
    auto withoutCompany = connectionTo(daemon.port(), kPassword, QString());
    withoutCompany->Open();
    // A login without a company gets no ticket held for its place.
    EXPECT_FALSE(auth::takeLoginTicket(placeOf(daemon.port(), kUser, QString())));

    auto settings = InProcessDaemon::quickSettings();
    settings.loginTicketSeconds = 0;
    InProcessDaemon noTickets(settings, kSharedSecret);
    auto connection = connectionTo(noTickets.port(), kPassword);
    connection->Open();
    EXPECT_FALSE(auth::takeLoginTicket(placeOf(noTickets.port())));
    // A ticket of another daemon is refused there, and the password still logs in.
    auth::holdLoginTicket(placeOf(noTickets.port()), ticketFrom(daemon.port()));
    auto again = connectionTo(noTickets.port(), kPassword);
    EXPECT_EQ(openError(*again), QString());
}

TEST_F(TicketLogin, ATicketOpensOneSessionOnly)
{
    const auth::HeldTicket held = ticketFrom(daemon.port());
    const LoginResult first = presentTicket(daemon.port(), held);
    EXPECT_TRUE(first.accepted) << first.error.toStdString();
    EXPECT_FALSE(first.ticket.isEmpty());
    // Presenting the same ticket again is refused with the same message as a foreign ticket.
    const LoginResult replay = presentTicket(daemon.port(), held);
    EXPECT_FALSE(replay.accepted);
    EXPECT_EQ(replay.error, QStringLiteral("Login ticket refused"));
}

TEST_F(TicketLogin, ATicketIsRefusedForAnyoneElse)
{
    const auth::HeldTicket held = ticketFrom(daemon.port());
    auth::HeldTicket wrongKey = held;
    // Flipping one bit of the key keeps the ticket bytes intact but makes the client proof wrong.
    wrongKey.key[0] = char(wrongKey.key[0] ^ 1);
    const struct {
        const char* who;
        auth::HeldTicket ticket;
        QString user;
        QString company;
        QHostAddress from;
    } cases[] = {
        {"another user", held, QStringLiteral("李四"), kCompany, QHostAddress::LocalHost},
        {"another company", held, kUser, QStringLiteral("02"), QHostAddress::LocalHost},
        {"another client address", held, kUser, kCompany, QHostAddress(QStringLiteral("127.0.0.2"))},
        {"a client without the key", wrongKey, kUser, kCompany, QHostAddress::LocalHost},
    };
    // EchoServer::created counts application servers. Its staying the same shows no refused
    // presentation got as far as a session.
    const int createdBefore = EchoServer::created;
    for (const auto& c : cases) {
        const LoginResult result = presentTicket(daemon.port(), c.ticket, c.user, c.company, c.from);
        EXPECT_FALSE(result.accepted) << c.who;
        EXPECT_EQ(result.error, QStringLiteral("Login ticket refused")) << c.who;
    }
    EXPECT_EQ(EchoServer::created, createdBefore);
    // None of them used it up.
    EXPECT_TRUE(presentTicket(daemon.port(), held).accepted);
}

TEST_F(TicketLogin, OnlyADaemonWithTheSharedSecretAcceptsIt)
{
    InProcessDaemon sameSite(InProcessDaemon::quickSettings(), kSharedSecret);
    InProcessDaemon otherSite(InProcessDaemon::quickSettings(), "another secret");
    // Each ticketFrom call clears held tickets and logs into the main daemon again, so both
    // presentations use fresh tickets.
    const LoginResult other = presentTicket(otherSite.port(), ticketFrom(daemon.port()));
    EXPECT_FALSE(other.accepted);
    EXPECT_EQ(other.error, QStringLiteral("Login ticket refused"));
    const LoginResult same = presentTicket(sameSite.port(), ticketFrom(daemon.port()));
    EXPECT_TRUE(same.accepted) << same.error.toStdString();
}

TEST_F(TicketLogin, ASessionOpenedByTicketServesItsCompanyOnly)
{
    ticketFrom(daemon.port());
    // Only the ticket from the second password login is held, and the connection below, with no
    // password, opens with it.
    auth::holdLoginTicket(placeOf(daemon.port()), ticketFrom(daemon.port()));
    auto connection = connectionTo(daemon.port(), QString());
    const DispatchPtr server = connection->AppServer();
    VariantList otherCompany{loginFor(QStringLiteral("02"))};
    try {
        // The session was opened by a ticket for company 01, so Connect for 02 must raise a
        // DispatchError naming the company it serves. Connect for 01 returns 0.
        server->invoke(QStringLiteral("Connect"), otherCompany);
        ADD_FAILURE() << "Connect for another company was taken";
    } catch (const DispatchError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("serves company '01'"))) << e.message().toStdString();
    }
    EXPECT_EQ(server->call(QStringLiteral("Connect"), {loginFor(kCompany)}), Variant(0));
}

TEST(TicketLoginLimits, TheLoginThrottleStillApplies)
{
    auto settings = InProcessDaemon::quickSettings();
    // A delay of 600000 ms (ten minutes) after one failure blocks every further login from the
    // address for the rest of the test.
    settings.failedLoginDelayMs = 600000;
    settings.longestLoginDelayMs = 600000;
    InProcessDaemon daemon(settings, kSharedSecret);
    auth::holdLoginTicket(placeOf(daemon.port()), ticketFrom(daemon.port()));
    // With an empty company the held ticket, filed under company 01, does not apply, so this is a
    // plain failed password login.
    auto wrong = connectionTo(daemon.port(), QStringLiteral("wrong pw"), QString());
    EXPECT_TRUE(openError(*wrong).contains(QStringLiteral("Invalid user name or password")));
    auto byTicket = connectionTo(daemon.port(), QString());
    // The ticket login that follows is held back by the same throttle as a password login would
    // be.
    EXPECT_TRUE(openError(*byTicket).contains(QStringLiteral("Too many failed logins")));
    auth::forgetLoginTickets();
}

TEST(TicketLoginLimits, AForgedTicketCountsAsAFailedLogin)
{
    auto settings = InProcessDaemon::quickSettings();
    settings.failedLoginDelayMs = 600000;
    settings.longestLoginDelayMs = 600000;
    InProcessDaemon daemon(settings, kSharedSecret);
    // The ticket's bytes and key are made up, not issued by the daemon. Its refusal must arm the
    // throttle, so the correct password is then blocked.
    const LoginResult forged = presentTicket(daemon.port(), {QByteArray(57, '\1'), QByteArray(32, 'k'), {}});
    EXPECT_EQ(forged.error, QStringLiteral("Login ticket refused"));
    auto byPassword = connectionTo(daemon.port(), kPassword);
    EXPECT_TRUE(openError(*byPassword).contains(QStringLiteral("Too many failed logins")));
    auth::forgetLoginTickets();
}

TEST(TicketLoginLimits, SessionPlacesStillApply)
{
    auto settings = InProcessDaemon::quickSettings();
    // With one session per user, the password login fills the only place and the ticket login is
    // refused. eventually waits for the refused session to be dropped on the daemon thread, and
    // the first session still serves calls.
    settings.maxSessionsPerUser = 1;
    InProcessDaemon daemon(settings, kSharedSecret);
    auth::forgetLoginTickets();
    auto first = connectionTo(daemon.port(), kPassword);
    first->Open();
    auto byTicket = connectionTo(daemon.port(), QString());
    EXPECT_TRUE(openError(*byTicket).contains(QStringLiteral("too many sessions open")));
    EXPECT_TRUE(eventually([&] { return daemon.sessionCount() == 1; }));
    EXPECT_EQ(first->AppServer()->call(QStringLiteral("Echo"), {Variant(7)}), Variant(7));
    auth::forgetLoginTickets();
}
