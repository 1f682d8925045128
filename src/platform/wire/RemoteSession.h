#pragma once
// The client end of one logged-in connection to the application-server
// daemon, and the automation proxy whose members are called over it. All
// calls block the calling thread until the answer or the deadline; the
// session belongs to the thread that opened it.

#include "platform/core/Dispatch.h"
#include "platform/wire/HeldLoginTickets.h"
#include "platform/wire/WireChannel.h"

#include <QTcpSocket>

#include <functional>
#include <memory>

namespace qx {

struct RemoteEndpoint {
    QString address;
    quint16 port = 0;
    QString serverName;  // class of the server object; empty: the application server
    QString user;
    QString password;
    // The company the login is for. When given, the daemon issues a login
    // ticket, and the next login to the same server, user and company
    // presents it instead of the password (platform/wire/LoginTicketProof).
    QString company;
    int connectTimeoutMs = 30000;  // connecting and logging in
    int callTimeoutMs = 30000;     // each call, from sending to the whole answer
};

// What a proxy calls the server's members through: one session, or a link
// that moves to another daemon when its session is lost.
class RemoteCaller {
public:
    virtual ~RemoteCaller() = default;
    virtual bool isOpen() const = 0;
    virtual Variant call(wire::CallKind kind, const QString& member, VariantList& args) = 0;
};

class RemoteSession : public RemoteCaller {
public:
    // Connects and logs in; raises DispatchError saying why when either fails.
    static std::shared_ptr<RemoteSession> open(const RemoteEndpoint& endpoint);
    ~RemoteSession() override;

    bool isOpen() const override;
    void close();

    // One call. Changed by-reference arguments are written back into args.
    // A failure of the server object raises DispatchError with its text and
    // leaves the session open; a transport failure or timeout closes it.
    Variant call(wire::CallKind kind, const QString& member, VariantList& args) override;

private:
    explicit RemoteSession(const RemoteEndpoint& endpoint);
    void connectAndLogIn();
    void connectSocket(const QDeadlineTimer& deadline);
    // One login exchange; `answer` turns the server's challenge into the proof.
    wire::LoginResult exchange(const wire::LoginRequest& request,
                               const std::function<QByteArray(const wire::LoginChallenge&)>& answer,
                               const QDeadlineTimer& deadline);
    void logInWithPassword(const QDeadlineTimer& deadline);
    // Not accepted: the daemon refused the ticket (and closes the connection).
    wire::LoginResult logInWithTicket(const auth::HeldTicket& held, const QDeadlineTimer& deadline);
    // `passwordMark`: that of the ticket this login used, if any.
    void keepTicket(const wire::LoginResult& result, const QByteArray& loginSecret, const QByteArray& message,
                    const QByteArray& passwordMark = {});
    auth::TicketPlace ticketPlace() const;
    [[noreturn]] void failTransport(const QString& reason);
    QString where() const;

    RemoteEndpoint m_endpoint;
    QTcpSocket m_socket;
    wire::WireChannel m_channel;
    quint32 m_lastCallId = 0;
    bool m_inCall = false;
};

// Members reached through a remote session or link. The proxy does not keep
// it alive: once its connection is closed every call raises.
class RemoteDispatch : public Dispatch {
public:
    RemoteDispatch(std::weak_ptr<RemoteCaller> session, QString className);

    QString className() const override { return m_className; }
    bool hasMember(const QString& name) const override;
    Variant invoke(const QString& name, VariantList& args) override;
    Variant getProperty(const QString& name, const VariantList& index = {}) override;
    void setProperty(const QString& name, const Variant& value) override;

private:
    std::shared_ptr<RemoteCaller> session(const QString& member) const;

    std::weak_ptr<RemoteCaller> m_session;
    QString m_className;
};

}  // namespace qx
