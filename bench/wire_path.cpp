// The network path to the application server: encoding a record packet, and
// calls through the daemon on loopback compared with the same work done
// without a network.
//
// Goal lines:
//   packet-echo-daemon-vs-encode-decode  a 1000-row packet echoed through the
//       daemon on loopback ÷ one encode and decode of the same packet in
//       memory (the baseline: the least any transport of the packet must do);
//       the median ratio of pairs run in turns (Echo/SideBySide), so that the
//       machine's load reaches both sides alike
//   small call through the daemon on loopback, ms

#include "Goals.h"

#include "daemon/SessionServer.h"
#include "platform/wire/PasswordHash.h"
#include "platform/wire/SocketConnection.h"
#include "platform/wire/VariantStream.h"

#include <QCoreApplication>
#include <QThread>

namespace {

// A packet of the size a screen fetches at once: 1000 rows of 20 fields.
qx::Variant samplePacket()
{
    QList<qx::Variant> rows;
    for (int r = 0; r < 1000; ++r) {
        QList<qx::Variant> row;
        for (int f = 0; f < 16; ++f) row.append(qx::Variant(QStringLiteral("字段%1-%2").arg(r).arg(f)));
        row.append(qx::Variant(r));
        row.append(qx::Variant(r * 1.5));
        row.append(qx::Variant::null());
        row.append(qx::Variant::fromDate(46000 + r));
        rows.append(qx::Variant::array(row));
    }
    return qx::Variant::array(rows);
}

class Echo : public qx::DispatchObject {
public:
    Echo() : DispatchObject(QStringLiteral("SrvIS01S.Class1"))
    {
        addMethod(QStringLiteral("Echo"), [](qx::VariantList& args) { return args.value(0); });
    }
};

// The daemon's session server on its own thread, one logged-in connection.
class LoopbackServer {
public:
    LoopbackServer()
    {
        auto users = std::make_shared<qx::auth::MemoryCredentialStore>();
        users->setStoredHash(QStringLiteral("DS"),
                             qx::auth::hashPassword(QStringLiteral("pw"), qx::auth::kMinIterations));
        m_thread.start();
        m_context.moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            &m_context,
            [&] {
                m_server = new qx::daemon::SessionServer(
                    {}, users, [](const QString&, const QString&) { return std::make_shared<Echo>(); });
                m_server->listen(QHostAddress::LocalHost, 0);
            },
            Qt::BlockingQueuedConnection);
        m_connection.setAddress(QStringLiteral("127.0.0.1"));
        m_connection.setPort(m_server->serverPort());
        m_connection.setUserName(QStringLiteral("DS"));
        m_connection.setPassword(QStringLiteral("pw"));
    }
    ~LoopbackServer()
    {
        m_connection.Close();
        QThread* here = QThread::currentThread();
        QMetaObject::invokeMethod(
            &m_context,
            [this, here] {
                delete m_server;
                m_context.moveToThread(here);  // back before its thread ends
            },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    qx::DispatchPtr server() { return m_connection.AppServer(); }

private:
    QThread m_thread;
    QObject m_context;
    qx::daemon::SessionServer* m_server = nullptr;
    qx::SocketConnection m_connection;
};

void BM_EncodeDecodePacket(benchmark::State& state)
{
    const qx::Variant packet = samplePacket();
    for (auto _ : state) benchmark::DoNotOptimize(qx::decodeVariant(qx::encodeVariant(packet)));
}

void BM_RemoteSmallCall(benchmark::State& state)
{
    LoopbackServer loopback;
    const qx::DispatchPtr server = loopback.server();
    for (auto _ : state) benchmark::DoNotOptimize(server->call(QStringLiteral("Echo"), {qx::Variant(1)}));
}

void BM_RemotePacketEcho(benchmark::State& state)
{
    LoopbackServer loopback;
    const qx::DispatchPtr server = loopback.server();
    const qx::Variant packet = samplePacket();
    for (auto _ : state) benchmark::DoNotOptimize(server->call(QStringLiteral("Echo"), {packet}));
}

// Both sides in turns (bench::InTurns).
void BM_PacketEchoSideBySide(benchmark::State& state)
{
    LoopbackServer loopback;
    const qx::DispatchPtr server = loopback.server();
    const qx::Variant packet = samplePacket();
    benchmark::DoNotOptimize(server->call(QStringLiteral("Echo"), {packet}));  // warm-up
    bench::InTurns turns;
    for (auto _ : state)
        turns.pair([&] { benchmark::DoNotOptimize(server->call(QStringLiteral("Echo"), {packet})); },
                   [&] { benchmark::DoNotOptimize(qx::decodeVariant(qx::encodeVariant(packet))); });
    turns.report(state, "echo", "encode_decode");
}

BENCHMARK(BM_EncodeDecodePacket)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoteSmallCall)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RemotePacketEcho)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PacketEchoSideBySide)->Name("Echo/SideBySide")->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return bench::runWithGoals(argc, argv, [](const bench::CollectingReporter& r) {
        // A packet echoed through the daemon is encoded and decoded twice
        // (request and answer) and compared once for changed arguments:
        // beyond that, the network path should add little.
        bench::reportGoal("packet-echo-daemon-vs-encode-decode", r.counter("Echo/SideBySide/iterations:200", "ratio"),
                          4.0);
        bench::reportGoal("small call through the daemon on loopback, ms",
                          r.seconds("BM_RemoteSmallCall") < 0 ? -1.0 : r.seconds("BM_RemoteSmallCall") * 1000, 1.0);
    });
}
