#pragma once
// How many connections the daemon serves at once, in two classes: those still
// logging in (a few per client address and a few in all, each for a short
// while) and logged-in sessions (up to maxSessions). A connection takes a
// session's place only once its password is proven, so sockets that never
// log in cannot lock users out. Thread-safe.

#include <QHash>
#include <QMutex>
#include <QString>

namespace qx::daemon {

class SessionSlots {
public:
    SessionSlots(int maxSessions, int maxLoginsPerAddress, int maxLogins);

    // A connection from `address` starts logging in; false: turn it away.
    bool enterLogin(const QString& address);
    void leaveLogin(const QString& address);
    // A proven login becomes a session; false: all session places are taken.
    bool enterSession();
    void leaveSession();

private:
    mutable QMutex m_lock;
    const int m_maxSessions;
    const int m_maxLoginsPerAddress;
    const int m_maxLogins;
    QHash<QString, int> m_loginsByAddress;
    int m_logins = 0;
    int m_sessions = 0;
};

}  // namespace qx::daemon
