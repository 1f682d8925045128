// Why a login failed is written to the daemon's log, with the user and the
// address, control characters escaped; the client's answer is the same for
// every reason that concerns the credentials.

#include "CapturedLog.h"
#include "RawSession.h"
#include "RealServerDaemon.h"
#include "server/ServerTestSupport.h"

#include <QRegularExpression>

using namespace qx;
using namespace qx::server;
using namespace qx::server::test;
using namespace qx::wire;

namespace {

class LoginLog : public ServedOverTcp {};

TEST_P(LoginLog, EveryRefusedLoginIsLoggedWithItsUserAddressAndReason)
{
    direct().runAffected("UPDATE \"QRXMA\" SET \"MA005\" = 'N' WHERE \"MA001\" = 'CLERK'");
    daemon::SessionSettings sessions = RealServerDaemon::quickSettings();
    sessions.failedLoginDelayMs = 30000;  // the second try from an address waits
    startDaemon(sessions);
    const CapturedLog log;

    const QString credentialsRefused = QStringLiteral("Invalid user name or password");
    const struct {
        int host;
        const char* user;
        const char* password;
        QString answer;
        const char* logged;
    } cases[] = {
        {2, "NOBODY", "x", credentialsRefused, "login refused for user 'NOBODY': unknown user"},
        {3, "ADMIN", "wrong", credentialsRefused, "login refused for user 'ADMIN': wrong password"},
        {4, "CLERK", "clerk", credentialsRefused, "login refused for user 'CLERK': disabled"},
        {3, "ADMIN", "admin", "Too many failed logins", "login refused for user 'ADMIN': slowed down"},
        {5, "EVIL\nsrvis01s INFO  [session 1] forged", "x", credentialsRefused,
         "login refused for user 'EVIL\\nsrvis01s INFO  [session 1] forged': unknown user"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged);
        RawSession session(m_daemon->port(), loopback(c.host));
        EXPECT_TRUE(session.logIn(QString::fromUtf8(c.user), c.password).startsWith(c.answer));
    }
    // A Connect the server object refuses is logged by it as well.
    RawSession admin(m_daemon->port(), loopback(6));
    ASSERT_EQ(admin.logIn("ADMIN", "admin"), QString());
    const CallReply refused = admin.call(CallRequest{2, CallKind::Invoke, "Connect", {loginArray("ADMIN", "NOPE")}});
    EXPECT_TRUE(refused.ok && refused.result.toInt() == 2);
    m_daemon.reset();

    const QStringList lines = log.lines();
    for (const auto& c : cases) {
        const QStringList logged = log.linesWith(QString::fromUtf8(c.logged));
        ASSERT_EQ(logged.size(), 1) << c.logged << "\n" << lines.join('\n').toStdString();
        EXPECT_TRUE(logged.first().contains(QStringLiteral("127.0.0.%1:").arg(c.host))) << logged.first().toStdString();
    }
    EXPECT_EQ(log.linesWith("Connect of user 'ADMIN' to company 'NOPE' refused: unknown or inactive company").size(), 1)
        << lines.join('\n').toStdString();
    // No client text started a line of its own.
    for (const QString& line : lines)
        EXPECT_FALSE(line.contains(QRegularExpression("^srvis01s \\S+ +\\[session \\d+\\] forged")))
            << line.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, LoginLog, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

}  // namespace
