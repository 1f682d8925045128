#pragma once
// The login the suite's services work under and their way to the
// application server. The server object is reached exactly as a screen
// reaches it: created in this process for a local server, through a socket
// connection otherwise. It logs in on first use with the session's login for
// the work centre's own program code (kServiceProgram); the user needs rights
// for that program or for every program ("*"). A server on another machine
// is logged in to with the user's password: the one the work centre was
// given, else the password window asks (once a refused one is forgotten).
//
// One session serves the work centre and every service it hands out. Objects
// created on their own by class name (a data module creating the look-up
// server) use the session of the work centre connected last, or one of their
// own while no work centre holds one.

#include "suite/ClientSettings.h"

#include "platform/core/Dispatch.h"

#include <QStringList>

#include <memory>

namespace qx {
class SocketConnection;
}

namespace qx::suite {

inline const char* const kServiceProgram = "OSTREL";

struct SuiteLogin {
    QString user;
    QString company;
    QString thirdLogin;  // the company database name
    QString password;    // only for a server reached over the network
    bool isEmpty() const { return user.trimmed().isEmpty(); }
};

// [user, company, third login, password]; missing elements stay empty.
SuiteLogin loginFromArray(const Variant& array);

class SuiteSession {
public:
    explicit SuiteSession(ClientSettings settings);
    ~SuiteSession();
    SuiteSession(const SuiteSession&) = delete;
    SuiteSession& operator=(const SuiteSession&) = delete;

    static std::shared_ptr<SuiteSession> current();
    static void makeCurrent(const std::shared_ptr<SuiteSession>& session);

    const ClientSettings& settings() const { return m_settings; }
    const SuiteLogin& login() const { return m_login; }
    bool hasLogin() const { return !m_login.isEmpty(); }
    // A new login; the server object of the previous one is let go.
    void setLogin(const SuiteLogin& login);

    // The logged-in server object. Raises DispatchError saying why it cannot
    // be had (no login, no server, login refused).
    DispatchPtr server();
    Variant call(const QString& member, VariantList args = {});
    // Rows of a select as a 2-D array [row, column]; Empty when none.
    Variant select(const QString& selectText, const QString& columns = {});
    // Change statements in one transaction: empty, or the server's error text.
    QString execute(const QStringList& statements);
    void disconnect();

private:
    DispatchPtr connectServer();
    // The password typed into the password window; raises when cancelled.
    QString askPassword() const;

    ClientSettings m_settings;
    SuiteLogin m_login;
    DispatchPtr m_server;
    std::unique_ptr<SocketConnection> m_connection;
};

}  // namespace qx::suite
