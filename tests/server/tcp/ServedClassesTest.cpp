// Which server classes srvis01s hands out: the application server and the
// look-up server a screen connects to, plus those named on the command line;
// nothing else.

#include "RealServerDaemon.h"
#include "server/ServerTestSupport.h"

#include "daemon/DaemonOptions.h"
#include "platform/wire/SocketConnection.h"

using namespace qx;
using namespace qx::server;
using namespace qx::server::test;

namespace {

QStringList servedBy(const QStringList& arguments)
{
    const auto parsed = daemon::parseDaemonOptions(QStringList{"srvis01s"} + arguments);
    const auto* options = std::get_if<daemon::DaemonOptions>(&parsed);
    return options ? options->sessions.servedClasses : QStringList{"<error>"};
}

TEST(ServedClasses, TheScreensClassesWithoutBeingAskedOthersOnlyWhenNamed)
{
    EXPECT_EQ(servedBy({}), (QStringList{"SrvIS01S.Class1", "PickWinS.Class1"}));
    EXPECT_EQ(servedBy({"--serve", "Extra.Class1", "--serve", "pickwins.class1"}),
              (QStringList{"SrvIS01S.Class1", "PickWinS.Class1", "Extra.Class1"}));
}

class ServedClassesOverTcp : public ServerTest {};

TEST_P(ServedClassesOverTcp, AnUnservedClassIsRefusedAtLogin)
{
    RealServerDaemon daemon(m_db->settings());
    ASSERT_TRUE(daemon.isListening());
    SocketConnection connection;
    connection.setAddress("127.0.0.1");
    connection.setPort(daemon.port());
    connection.setUserName("ADMIN");
    connection.setPassword("admin");
    connection.setServerName("AnnexC.Class1");  // a client-side class: it would open windows in the daemon
    try {
        connection.Open();
        FAIL() << "opened";
    } catch (const DispatchError& e) {
        EXPECT_TRUE(e.message().contains("not served")) << e.message().toStdString();
    }
    connection.setServerName("PickWinS.Class1");
    EXPECT_EQ(connection.AppServer()->call("Connect", {loginArray("ADMIN")}), Variant(0));
}

INSTANTIATE_TEST_SUITE_P(Backends, ServedClassesOverTcp, ::testing::Values(Backend::SQLite), backendName);

}  // namespace
