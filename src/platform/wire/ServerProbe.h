#pragma once
// Whether an application server answers at an address: connects, asks to log
// in and waits for the server's first word (a challenge or a refusal), then
// leaves without logging in. Used before anything else talks to a server, so
// that an unreachable one is told once, plainly and within a bounded time.

#include <QString>

namespace qx::wire {

enum class ProbeFault {
    None,
    Unreachable,  // no connection (`reason` says why)
    NoAnswer,     // no connection within the time allowed
    NotAServer,   // something else answers there (`reason` may say how)
};

struct ProbeResult {
    bool answers = false;
    QString problem;  // why not, in English, fit to show the user; empty when it answers
    ProbeFault fault = ProbeFault::None;
    QString where;   // "address:port"
    QString reason;  // the platform's or the wire's own words
};

ProbeResult probeServer(const QString& address, quint16 port, int timeoutMs);

}  // namespace qx::wire
