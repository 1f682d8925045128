#pragma once
// The socket connection component through which a data module reaches the
// application server: Address and Port (211 unless configured), Open/Close,
// Connected, and AppServer, the automation object whose members are called
// on the server. Before any call the connection logs in as UserName; the
// password itself never leaves this process (see auth/ChallengeResponse.h).
//
// For a server on the local machine the caller may instead create the server
// object in process and hand it over with setAppServer(); the connection then
// counts as connected without a socket.
//
// Calls block the calling thread (no event loop runs meanwhile) and end within
// CallTimeout; a server that goes away or does not answer raises
// DispatchError, and the connection is then closed.
//
// With fail-over servers (the rest of the configuration's server list) a
// lost connection moves to the next server instead (FailoverLink), and
// failedOver() tells which one took over.

#include "platform/core/Dispatch.h"
#include "platform/wire/ServerAddress.h"

#include <QObject>

#include <memory>

namespace qx {

class FailoverLink;
class RemoteCaller;
struct RemoteEndpoint;

class SocketConnection : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Address READ address WRITE setAddress)
    Q_PROPERTY(int Port READ port WRITE setPort)
    Q_PROPERTY(QString ServerName READ serverName WRITE setServerName)
    Q_PROPERTY(QString ServerGUID READ serverGuid WRITE setServerGuid)
    Q_PROPERTY(bool SupportCallbacks READ supportCallbacks WRITE setSupportCallbacks)
    Q_PROPERTY(QString UserName READ userName WRITE setUserName)
    Q_PROPERTY(QString Password READ password WRITE setPassword)
    Q_PROPERTY(int ConnectTimeout READ connectTimeout WRITE setConnectTimeout)
    Q_PROPERTY(int CallTimeout READ callTimeout WRITE setCallTimeout)
    Q_PROPERTY(bool Connected READ connected WRITE setConnected)

public:
    static constexpr int kDefaultPort = 211;
    static constexpr int kDefaultTimeoutMs = 30000;

    explicit SocketConnection(QObject* owner = nullptr);
    ~SocketConnection() override;

    // Connects and logs in; nothing happens when already connected. Raises
    // DispatchError saying why it failed.
    Q_INVOKABLE void Open();
    Q_INVOKABLE void Close();
    // The server object; opens the connection first when it is closed.
    DispatchPtr AppServer();
    // Makes an in-process server object the application server.
    void setAppServer(DispatchPtr server);

    QString address() const { return m_address; }
    void setAddress(const QString& address) { m_address = address; }
    int port() const { return m_port; }
    void setPort(int port) { m_port = port; }
    // Class of the server object the daemon creates for this connection;
    // empty means the application server.
    QString serverName() const { return m_serverName; }
    void setServerName(const QString& name) { m_serverName = name; }
    QString serverGuid() const { return m_serverGuid; }
    void setServerGuid(const QString& guid) { m_serverGuid = guid; }
    // Kept for the component's design settings; the server never calls back.
    bool supportCallbacks() const { return m_supportCallbacks; }
    void setSupportCallbacks(bool on) { m_supportCallbacks = on; }
    QString userName() const { return m_userName; }
    void setUserName(const QString& user) { m_userName = user; }
    QString password() const { return m_password; }
    void setPassword(const QString& password) { m_password = password; }
    // The company the login is for: given, the login asks for a login ticket
    // and the next one of the same user and company presents it (RemoteSession).
    QString company() const { return m_company; }
    void setCompany(const QString& company) { m_company = company; }
    int connectTimeout() const { return m_connectTimeoutMs; }
    void setConnectTimeout(int ms) { m_connectTimeoutMs = ms; }
    int callTimeout() const { return m_callTimeoutMs; }
    void setCallTimeout(int ms) { m_callTimeoutMs = ms; }

    bool connected() const;
    void setConnected(bool on);

    // The servers to move to when the connection to Address:Port is lost,
    // in order; none: no fail-over. The password stays in memory only.
    void setFailoverServers(const QList<ServerAddress>& servers) { m_failoverServers = servers; }
    QList<ServerAddress> failoverServers() const { return m_failoverServers; }
    // How long one fail-over may try before it gives up.
    void setFailoverTimeLimit(int ms) { m_failoverTimeLimitMs = ms; }
    // The server in use; Address:Port until a fail-over.
    ServerAddress currentServer() const;

signals:
    // Another server took over the lost connection.
    void failedOver(const QString& server);

private:
    void openWithFailover(const RemoteEndpoint& endpoint);

    QString m_address;
    int m_port = kDefaultPort;
    QString m_serverName;
    QString m_serverGuid;
    bool m_supportCallbacks = false;
    QString m_userName;
    QString m_password;
    QString m_company;
    int m_connectTimeoutMs = kDefaultTimeoutMs;
    int m_callTimeoutMs = kDefaultTimeoutMs;

    QList<ServerAddress> m_failoverServers;
    int m_failoverTimeLimitMs = kDefaultFailoverTimeLimitMs;

    std::shared_ptr<RemoteCaller> m_session;  // null for an in-process server
    FailoverLink* m_link = nullptr;           // m_session, when it fails over
    DispatchPtr m_appServer;
};

}  // namespace qx
