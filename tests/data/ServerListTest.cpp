// The configuration's server list as the data module reads it, and the
// notice the form gets when another server has taken over the connection.

#include "DataModuleFixture.h"

#include "data/RadicalCD.h"
#include "platform/wire/SocketConnection.h"

using namespace datatest;

namespace {

// Joins each address's describe() text with single spaces, so a whole list compares as one string;
// an empty list gives an empty string.
QString text(const QList<qx::ServerAddress>& servers)
{
    QStringList out;
    for (const qx::ServerAddress& s : servers) out << s.describe();
    return out.join(' ');
}

// Builds the two-row form the configuration uses: names in row 0, ports in row 1, one column per
// entry; four entries give columns 0 to 3.
qx::Variant serverList(const QList<std::pair<QString, qx::Variant>>& entries)
{
    qx::VariantArray list(0, 1, 0, int(entries.size()) - 1);
    for (int i = 0; i < entries.size(); ++i) {
        list.at(0, i) = entries[i].first;
        list.at(1, i) = entries[i].second;
    }
    return list;
}

}  // namespace

TEST(ServerList, EveryConfiguredServerInOrderAPortOutOfRangeAsZero)
{
    // The padded " host1 " comes back trimmed, 70000 and -1 come back as port 0, and the text
    // "2111" is read as a port.
    EXPECT_EQ(text(TdmRadical::ConfiguredServers(
                  serverList({{" host1 ", 2110}, {"host2", 70000}, {"host3", "2111"}, {"host4", -1}}))),
              QString("host1:2110 host2:0 host3:2111 host4:0"));
    EXPECT_EQ(text(TdmRadical::ConfiguredServers(serverList({{"only", 211}}))), QString("only:211"));
    // Neither a null variant nor a flat one-row array yields any server.
    EXPECT_TRUE(TdmRadical::ConfiguredServers(qx::Variant()).isEmpty());
    EXPECT_TRUE(TdmRadical::ConfiguredServers(qx::Variant::array({"host1", 211})).isEmpty());
}

TEST(ServerList, TheFormIsToldWhichServerTookOver)
{
    ensureApplication();
    Session session;
    // The address the signal carries is the one the form's notice names.
    emit session.dm->MIDAS->failedOver(QStringLiteral("127.0.0.3:2110"));
    EXPECT_EQ(session.host.notices, QStringList{"与应用服务器的连接中断，已改由 127.0.0.3:2110 继续"});
}
