#pragma once
// The daemon's log: one line per message on standard error, for a service
// manager's journal to keep:
//   srvis01s INFO  [session 7] session 127.0.0.1:40120: user 'ADMIN' logged in
// The level comes from the message's kind; the session number is the one of
// the session whose thread logs ("-" for the daemon itself). Control
// characters in a message (a client's text may hold any) are written as
// \n, \r, \t or \xHH and a backslash as \\, so no text can forge a line.
// A session writes at most 20 lines a second (LogRateLimit); the rest are
// counted in one line.

#include <QByteArray>
#include <QString>

#include <functional>

namespace qx::daemon {

// Where the lines go: standard error unless given.
using LogWriter = std::function<void(const QByteArray& line)>;

// Routes Qt's messages of this process into the log.
void installDaemonLog(LogWriter writer = {});
// The session the calling thread serves, for the lines it logs.
void setLogSession(int session);
// Writes what the calling thread's session left out, and ends its lines.
void endLogSession();

// The message as the log writes it: control characters escaped.
QString escapedForLog(const QString& message);

}  // namespace qx::daemon
