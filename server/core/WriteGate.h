#pragma once
// One writer at a time per SQLite file within this process, served in the
// order they came. SQLite lets one connection write at a time and makes the
// others retry in sleeps of up to 100 ms; with many sessions writing the same
// file those sleeps became the slowest answers. Writers queue here instead
// and wake the moment the one before them is done: only the next one wakes,
// so a long queue does not stir every waiting thread at each turn (on a
// loaded machine those wake-ups took the processor from the writer inside).
// The busy timeout stays for writers of other processes.

#include "core/CommitGroup.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace qx::server {

class WriteGate {
public:
    // The gate of a database file, shared by every connection to it in this
    // process; none for a private in-memory database.
    static std::shared_ptr<WriteGate> forFile(const QString& path);

    // Waits for this writer's turn: false when `waitMs` passed first or
    // `cancelled` became true (looked at every few milliseconds).
    bool enter(int waitMs, const std::atomic_bool& cancelled);
    void leave();
    // Writers waiting now, not counting the one inside.
    int waiting() const;
    // The writes that share one transaction, the one leading holding this gate.
    CommitGroup& group() { return m_group; }

private:
    mutable std::mutex m_mutex;
    std::uint64_t m_nextTicket = 0;
    std::uint64_t m_serving = 0;
    std::map<std::uint64_t, std::condition_variable*> m_waiters;  // by ticket, while they wait
    std::set<std::uint64_t> m_abandoned;                          // tickets whose writers gave up waiting
    void skipAbandoned();
    CommitGroup m_group;
};

}  // namespace qx::server
