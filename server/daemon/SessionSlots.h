#pragma once
// How many connections the daemon serves at once, in two classes: those still
// logging in (a few per client address and a few in all, each for a short
// while) and logged-in sessions (up to maxSessions, and a few per user). A
// connection takes a session's place only once its password is proven, so
// sockets that never log in cannot lock users out. When every login place is
// taken, a newcomer from an address with places left takes the place of the
// oldest socket that has not sent a frame yet or has been logging in longer
// than a login should take: that socket is shut down, so silent or stalling
// sockets from many addresses cannot keep others from logging in.
// Counts what it turned away for the daemon's summary line. Thread-safe.

#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QString>

#include <map>

namespace qx::daemon {

struct SlotLimits {
    int maxSessions = 256;
    int maxSessionsPerUser = 16;
    int maxLoginsPerAddress = 16;
    int maxLogins = 128;
    int stalledAfterMs = 5000;  // a login this old gives way like a silent socket
};

// What happened to connections since the last summary.
struct SlotTally {
    int turnedAway = 0;    // their address held all the login places it may
    int evicted = 0;       // silent or stalled, gave their place to a newcomer
    int silentClosed = 0;  // closed before their first frame
    bool isEmpty() const { return turnedAway == 0 && evicted == 0 && silentClosed == 0; }
};

class SessionSlots {
public:
    explicit SessionSlots(const SlotLimits& limits);
    ~SessionSlots();

    // A connection on `socket` from `address` starts logging in; 0: turn it
    // away, else its ticket for the calls below.
    using Ticket = quint64;
    Ticket enterLogin(const QString& address, qintptr socket);
    // The connection sent its first frame: it no longer gives way to newcomers.
    void spoke(Ticket ticket);
    void leaveLogin(Ticket ticket);

    enum class SessionPlace { Taken, ServerFull, UserFull };
    // A proven login of `user` becomes a session.
    SessionPlace enterSession(const QString& user);
    void leaveSession(const QString& user);

    // What happened since the last call.
    SlotTally takeTally();

private:
    struct Login {
        QString address;
        int socketCopy = -1;  // keeps the socket itself, so that it can be shut down
        bool silent = true;
        qint64 startedMs = 0;  // on m_clock
    };
    bool evictOldestIdle();
    void release(std::map<Ticket, Login>::iterator login);

    mutable QMutex m_lock;
    const SlotLimits m_limits;
    QElapsedTimer m_clock;
    std::map<Ticket, Login> m_logins;  // oldest first
    Ticket m_lastTicket = 0;
    QHash<QString, int> m_loginsByAddress;
    QHash<QString, int> m_sessionsByUser;
    int m_sessions = 0;
    SlotTally m_tally;
};

}  // namespace qx::daemon
