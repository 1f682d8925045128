/*
 * Admits connections in two stages, all under one mutex. enterLogin hands out a ticket for a
 * socket that is still logging in, counts it per address and in all, and keeps a duplicated
 * descriptor of the socket. spoke marks the login as having sent a frame, and leaveLogin or an
 * eviction frees its place. When every login place is taken, evictOldestIdle shuts down the
 * lowest-ticket login that is silent or past stalledAfterMs. enterSession and leaveSession count
 * sessions per user and in all, and takeTally hands over the counters and resets them.
 */
#include "daemon/SessionSlots.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qx::daemon {

SessionSlots::SessionSlots(const SlotLimits& limits) : m_limits(limits)
{
    // Started here so that every startedMs and the stall cutoff are read from the same clock.
    m_clock.start();
}

SessionSlots::~SessionSlots()
{
    // Each remaining login goes through release, which closes its duplicated descriptor and lowers
    // its address count.
    QMutexLocker locker(&m_lock);
    while (!m_logins.empty()) release(m_logins.begin());
}

SessionSlots::Ticket SessionSlots::enterLogin(const QString& address, qintptr socket)
{
    QMutexLocker locker(&m_lock);
    // The per-address limit is checked first, so an address at its limit never evicts another
    // address's login. An eviction is tried only when all login places are full, and the newcomer
    // is turned away when no login qualifies.
    if (m_loginsByAddress.value(address) >= m_limits.maxLoginsPerAddress ||
        (int(m_logins.size()) >= m_limits.maxLogins && !evictOldestIdle())) {
        ++m_tally.turnedAway;
        return 0;
    }
    // A copy of the descriptor, not its number: the session may close its
    // own while this one still names the same socket.
    const int copy = ::fcntl(int(socket), F_DUPFD_CLOEXEC, 0);
    if (copy < 0) {
        ++m_tally.turnedAway;
        return 0;
    }
    ++m_loginsByAddress[address];
    // Tickets only grow, so the map's key order is arrival order, which evictOldestIdle relies on.
    // A ticket is never 0, so 0 stays free to mean refusal.
    const Ticket ticket = ++m_lastTicket;
    m_logins.emplace(ticket, Login{address, copy, true, m_clock.elapsed()});
    return ticket;
}

bool SessionSlots::evictOldestIdle()
{
    // Example: with stalledAfterMs 5000 at clock 12000 the cutoff is 7000, so a login started at
    // 7000 or earlier gives way even after it has spoken.
    const qint64 stalledSince = m_clock.elapsed() - m_limits.stalledAfterMs;
    for (auto it = m_logins.begin(); it != m_logins.end(); ++it) {
        // A login is skipped only when it has spoken and started after the cutoff; the first other
        // login in ticket order is evicted.
        if (!it->second.silent && it->second.startedMs > stalledSince) continue;
        // The session sees its connection end and closes; its place is free now.
        ::shutdown(it->second.socketCopy, SHUT_RDWR);
        release(it);
        ++m_tally.evicted;
        return true;
    }
    return false;
}

void SessionSlots::release(std::map<Ticket, Login>::iterator login)
{
    ::close(login->second.socketCopy);
    auto address = m_loginsByAddress.find(login->second.address);
    // An address whose count reaches zero is dropped, so the hash does not keep an entry for every
    // address ever seen.
    if (address != m_loginsByAddress.end() && --address.value() <= 0) m_loginsByAddress.erase(address);
    m_logins.erase(login);
}

void SessionSlots::spoke(Ticket ticket)
{
    QMutexLocker locker(&m_lock);
    if (auto it = m_logins.find(ticket); it != m_logins.end()) it->second.silent = false;
}

void SessionSlots::leaveLogin(Ticket ticket)
{
    QMutexLocker locker(&m_lock);
    auto it = m_logins.find(ticket);
    if (it == m_logins.end()) return;  // evicted
    // A login that leaves before any call to spoke is counted as silentClosed.
    if (it->second.silent) ++m_tally.silentClosed;
    release(it);
}

SessionSlots::SessionPlace SessionSlots::enterSession(const QString& user)
{
    QMutexLocker locker(&m_lock);
    if (m_sessions >= m_limits.maxSessions) return SessionPlace::ServerFull;
    int& ofUser = m_sessionsByUser[user];
    if (ofUser >= m_limits.maxSessionsPerUser) return SessionPlace::UserFull;
    ++ofUser;
    ++m_sessions;
    return SessionPlace::Taken;
}

void SessionSlots::leaveSession(const QString& user)
{
    QMutexLocker locker(&m_lock);
    --m_sessions;
    auto it = m_sessionsByUser.find(user);
    if (it != m_sessionsByUser.end() && --it.value() <= 0) m_sessionsByUser.erase(it);
}

SlotTally SessionSlots::takeTally()
{
    QMutexLocker locker(&m_lock);
    // Reading and resetting happen in one step under the lock, so no increment can fall between
    // them.
    return std::exchange(m_tally, SlotTally{});
}

}  // namespace qx::daemon
