#include "daemon/Farewells.h"

#include <sys/socket.h>
#include <unistd.h>

namespace qx::daemon {

namespace {
// Long enough for a client's login request to arrive after the connection.
constexpr int kLingerMs = 200;
// Sockets waiting to close at most; a flood beyond is closed at once.
constexpr size_t kMostPending = 256;

void drainAndClose(int descriptor)
{
    char buffer[4096];
    for (int reads = 0; reads < 16; ++reads)
        if (::recv(descriptor, buffer, sizeof buffer, MSG_DONTWAIT) <= 0) break;
    ::close(descriptor);
}
}  // namespace

Farewells::~Farewells()
{
    closeDue(true);
}

void Farewells::add(qintptr descriptor, const QByteArray& answer)
{
    const int socket = int(descriptor);
    (void)::send(socket, answer.constData(), size_t(answer.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
    ::shutdown(socket, SHUT_WR);
    if (m_pending.size() >= kMostPending) {
        drainAndClose(socket);
        return;
    }
    m_pending.push_back({socket, QDeadlineTimer(kLingerMs)});
}

bool Farewells::closeDue(bool all)
{
    while (!m_pending.empty() && (all || m_pending.front().closeAt.hasExpired())) {
        drainAndClose(m_pending.front().descriptor);
        m_pending.pop_front();
    }
    return !m_pending.empty();
}

}  // namespace qx::daemon
