#pragma once
// A connection to the application server that survives the loss of its
// daemon. It knows the configured servers in order; when the connection in
// use is lost (the socket fails or closes, not a call the server refused)
// it logs in to the next server (wrapping around) with the credentials held
// in memory, tells the new server object what the lost one had been told
// (SessionJournal) and sends the call again when that is safe: a call that
// only reads, or an apply that carries its apply id. A call that may have
// changed something is not repeated; its caller is told, and the next call
// goes to the new server.
//
// Bounded: one fail-over gives up after its time limit, or when no server
// accepts the login, with an error naming the servers; the caller keeps
// whatever it had not stored.

#include "platform/core/Dispatch.h"
#include "platform/wire/RemoteSession.h"
#include "platform/wire/ServerAddress.h"
#include "platform/wire/SessionJournal.h"

#include <functional>
#include <memory>

namespace qx {

class FailoverLink : public RemoteCaller {
public:
    // `servers`: in order, the first the one to use; `endpoint` gives the
    // credentials, the server class and the timeouts.
    FailoverLink(QList<ServerAddress> servers, RemoteEndpoint endpoint, int timeLimitMs = kDefaultFailoverTimeLimitMs);

    // Logs in to the first server that accepts; raises DispatchError naming
    // every server's failure when none does.
    void open();
    // True from open() until close() or a fail-over that found no server: a
    // lost connection is taken over by the next call.
    bool isOpen() const override;
    void close();
    // The server in use.
    ServerAddress current() const { return m_servers.value(m_current); }
    // Told once per fail-over, with the server now in use.
    void onFailover(std::function<void(const ServerAddress&)> told) { m_told = std::move(told); }

    Variant call(wire::CallKind kind, const QString& member, VariantList& args) override;

private:
    std::shared_ptr<RemoteSession> openAt(int index, const QDeadlineTimer& deadline);
    void replayJournal(RemoteSession& session, const ServerAddress& server);
    void failOver(const QString& lostCall);

    QList<ServerAddress> m_servers;
    RemoteEndpoint m_endpoint;
    int m_timeLimitMs;
    int m_current = 0;
    std::shared_ptr<RemoteSession> m_session;
    SessionJournal m_journal;
    std::function<void(const ServerAddress&)> m_told;
};

}  // namespace qx
