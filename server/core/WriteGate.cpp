/*
 * Serves the writers of one database file in ticket order through one gate per file from a
 * process-wide registry. enter draws a ticket and waits on its own condition variable until
 * m_serving reaches it; leave advances m_serving past abandoned tickets and wakes only the next
 * waiter. Each successful enter must be followed by one leave.
 */
#include "core/WriteGate.h"

#include <QFileInfo>

#include <chrono>

namespace qx::server {

namespace {
// How often a waiting writer looks whether its client left.
constexpr auto kCancelCheck = std::chrono::milliseconds(20);
}  // namespace

std::shared_ptr<WriteGate> WriteGate::forFile(const QString& path)
{
    if (path.isEmpty() || path == QLatin1String(":memory:") || path.startsWith(QLatin1String("file:"))) return nullptr;
    static std::mutex registryMutex;
    static std::map<QString, std::weak_ptr<WriteGate>> gates;
    const QFileInfo info(path);
    // An existing file is keyed by its canonical path, so different spellings of one file share a
    // gate.
    const QString key = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    std::lock_guard lock(registryMutex);
    // Entries are weak: a gate lives only while some connection holds it, and a new one is made
    // after the last lets go.
    std::shared_ptr<WriteGate> gate = gates[key].lock();
    if (!gate) {
        gate = std::make_shared<WriteGate>();
        gates[key] = gate;
    }
    // Gates of files nobody uses any more go, so the map stays small.
    for (auto it = gates.begin(); it != gates.end();) it = it->second.expired() ? gates.erase(it) : std::next(it);
    return gate;
}

bool WriteGate::enter(int waitMs, const std::atomic_bool& cancelled)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    std::unique_lock lock(m_mutex);
    const std::uint64_t ticket = m_nextTicket++;
    if (m_serving == ticket) return true;
    std::condition_variable turn;
    m_waiters.emplace(ticket, &turn);
    while (m_serving != ticket) {
        if (cancelled.load() || std::chrono::steady_clock::now() >= deadline) {
            // A writer giving up leaves its ticket in m_abandoned, so leave skips it instead of
            // waiting for it forever.
            m_abandoned.insert(ticket);
            m_waiters.erase(ticket);
            return false;
        }
        // Waits in slices of at most kCancelCheck, so a cancelled client is noticed even without a
        // notify.
        turn.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() + kCancelCheck));
    }
    m_waiters.erase(ticket);
    return true;
}

void WriteGate::leave()
{
    std::lock_guard lock(m_mutex);
    ++m_serving;
    skipAbandoned();
    // Under the lock: the waiter's condition lives only while it waits.
    const auto next = m_waiters.find(m_serving);
    if (next != m_waiters.end()) next->second->notify_one();
}

int WriteGate::waiting() const
{
    std::lock_guard lock(m_mutex);
    // With tickets 0 to 4 drawn, 2 served and 3 abandoned: 5 - 2 - 1 gives 2 queued, one inside,
    // so 1 waits.
    const std::uint64_t queued = m_nextTicket - m_serving - m_abandoned.size();
    return int(queued > 0 ? queued - 1 : 0);
}

void WriteGate::skipAbandoned()
{
    // Serving 3 with 3 and 4 abandoned moves on to 5.
    for (auto it = m_abandoned.find(m_serving); it != m_abandoned.end(); it = m_abandoned.find(m_serving)) {
        m_abandoned.erase(it);
        ++m_serving;
    }
}

}  // namespace qx::server
