#pragma once
// How the daemon treats its connections.

#include "platform/core/Dispatch.h"

#include <QStringList>

#include <functional>

namespace qx::daemon {

inline const char* const kApplicationServerClass = "SrvIS01S.Class1";
// The look-up server behind a screen's second connection. In the daemon it
// reads the application server's data under the session's login; the look-up
// windows themselves open on the client, where the suite's look-up window runs.
inline const char* const kLookupServerClass = "PickWinS.Class1";

// What srvis01s serves unless told more: everything a screen connects to.
inline QStringList defaultServedClasses()
{
    return {QLatin1String(kApplicationServerClass), QLatin1String(kLookupServerClass)};
}

// Creates the server object of a session by class name for the user the
// session has authenticated; raises DispatchError when it cannot.
using ServerObjectFactory = std::function<DispatchPtr(const QString& className, const QString& user)>;

struct SessionSettings {
    // Classes a client may ask for; anything else is refused, so that a
    // client can never make the daemon load an arbitrary library.
    QStringList servedClasses{QLatin1String(kApplicationServerClass)};
    int loginTimeoutMs = 10000;     // from accepting to a completed login
    int handshakeTimeoutMs = 5000;  // from accepting to the first frame
    int idleTimeoutMs = 43200000;   // between calls; 0: never close for idleness
    int sendTimeoutMs = 60000;      // writing one answer to a slow reader
    // One request's frame, far below the decode budget of all sessions, and
    // the time from its first byte to its last.
    qint64 maxRequestBytes = 64LL * 1024 * 1024;
    int frameTimeoutMs = 30000;
    // The wait after a user's or an address's first failed login, doubled
    // after every further one (LoginThrottle); 0: no wait.
    int failedLoginDelayMs = 1000;
    int longestLoginDelayMs = 60000;
    int maxSessions = 256;  // logged-in sessions; further logins are refused
    // Logged-in sessions of one user, far below maxSessions, so that one user
    // cannot take every place.
    int maxSessionsPerUser = 16;
    // Connections still logging in at once, from one address and in all;
    // they never count against maxSessions. A login takes milliseconds, so
    // these are reached only by sockets that stay silent (until the handshake
    // timeout) or by many clients starting at the same moment. When all are
    // taken, a newcomer takes the place of the oldest socket that is silent
    // or has been logging in longer than the handshake timeout.
    int maxLoginsPerAddress = 16;
    int maxLogins = 128;
    // How long a login ticket lets the same client log in again without its
    // password (auth/LoginTickets); 0: no tickets are issued or accepted.
    int loginTicketSeconds = 120;
};

}  // namespace qx::daemon
