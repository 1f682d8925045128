#pragma once
// Connections the daemon turns away, without holding up the thread that
// accepts: the answer is written at once (a small frame fits any socket
// buffer) and the socket shut for writing; it is closed a moment later, once
// what the client sent meanwhile has been read, since closing with unread
// data would reset the connection and could discard the answer before the
// client reads it. Used by one thread.

#include <QByteArray>
#include <QDeadlineTimer>

#include <deque>

namespace qx::daemon {

class Farewells {
public:
    Farewells() = default;
    ~Farewells();
    Farewells(const Farewells&) = delete;
    Farewells& operator=(const Farewells&) = delete;

    // Takes the socket over.
    void add(qintptr descriptor, const QByteArray& answer);
    // Closes the sockets whose moment is over (every one with `all`); true
    // while some are left.
    bool closeDue(bool all = false);

private:
    struct Pending {
        int descriptor;
        QDeadlineTimer closeAt;
    };
    std::deque<Pending> m_pending;  // in the order they close
};

}  // namespace qx::daemon
