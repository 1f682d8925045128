// A screen's dataset opening on a request over TCP through the daemon: one
// round trip, where a request and an opening took two, with the same rows;
// a refused request is still told as the request's refusal.

#include "RealServerDaemon.h"
#include "server/ServerTestSupport.h"

#include "platform/dataset/CallLog.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetFixture.h"
#include "platform/wire/SocketConnection.h"

using namespace qx;
using namespace qx::server;
using namespace qx::server::test;

namespace {

class OpenRoundTrips : public ServedOverTcp {
protected:
    void SetUp() override
    {
        if (!setUpDaemon()) return;
        logIn(m_connection, "ADMIN", "admin");
        m_calls = std::make_shared<qxtest::CallLog>(m_connection.AppServer());
        m_dataSet.setAppServer(m_calls);
        m_dataSet.setProviderName("pvdMain");
        m_dataSet.setPacketRecords(3);
    }

    // Each call on the connection's server object is one round trip.
    QStringList roundTrips() { return std::exchange(m_calls->calls, {}); }

    SocketConnection m_connection;
    std::shared_ptr<qxtest::CallLog> m_calls;
    ClientDataSet m_dataSet{nullptr, "cdsMain"};
};

TEST_P(OpenRoundTrips, AnOpeningOnARequestIsOneRoundTrip)
{
    m_dataSet.openWithRequest(Variant::array({"KPVMB.MB001 = '5A'", "KPVMB.MB002 desc"}));
    EXPECT_EQ(roundTrips(), QStringList({"AS_OpenRecords"}));
    EXPECT_EQ(qxtest::column(m_dataSet, "MB002"), QStringList({"5102", "5101"}));
    EXPECT_FALSE(m_dataSet.hasMorePackets());

    m_dataSet.close();
    m_dataSet.dataRequest(Variant::array({"", ""}));
    m_dataSet.open();
    EXPECT_EQ(roundTrips(), QStringList({"AS_DataRequest", "AS_GetRecords"}));
    EXPECT_EQ(qxtest::column(m_dataSet, "MB002"), QStringList({"5101", "5102", "5201"}));
}

TEST_P(OpenRoundTrips, ARefusedRequestIsToldAsTheRequestsRefusal)
{
    QString refusal;
    try {
        m_dataSet.openWithRequest(Variant::array({"NOPE = 1", ""}));
    } catch (const DispatchError& e) {
        refusal = e.message();
    }
    EXPECT_TRUE(refusal.startsWith("AS_DataRequest: ")) << refusal.toStdString();
    EXPECT_FALSE(m_dataSet.isActive());
    EXPECT_EQ(roundTrips(), QStringList({"AS_OpenRecords", "hasMember AS_OpenRecords", "AS_DataRequest"}));
    // The server has the member: the next opening is one round trip again.
    m_dataSet.openWithRequest(Variant::array({"", ""}));
    EXPECT_EQ(roundTrips(), QStringList({"AS_OpenRecords"}));
    EXPECT_EQ(m_dataSet.recordCount(), 3);
}

INSTANTIATE_TEST_SUITE_P(Backends, OpenRoundTrips, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         backendName);

}  // namespace
