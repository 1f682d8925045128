#pragma once
// Writes of one SQLite file in this process that queue at the same moment
// share one transaction, each in a savepoint of its own, and each is answered
// only once that transaction is committed (flushed to disk). The flush, the
// transaction's start and end and the hand-over of the write lock from one
// thread to the next are then paid once per group, not once per write: under
// many writers they were most of the time a write held the file.
//
// The write that finds no group running leads: it takes the file's WriteGate
// (other writers of the process queue there as before), opens the
// transaction and runs the writes queued so far, its own first, then the
// others in the order they came, on its own connection. A write that fails
// undoes only its savepoint; the others go on. When the commit fails, every
// write of the group gets its error and nothing of it is stored. Then the
// first write still queued leads the next group.
//
// The leader's own write stops when its client leaves, as any statement;
// the others' writes it runs do not (their clients are still there). A write
// still queued stops waiting when its client leaves or after the gate's wait.

#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <vector>

namespace qx::server {

class Database;

class CommitGroup {
public:
    // Opens, ends or rolls back its transaction on the connection it is given
    // (Database::begin, commit, rollback); in a group those mark its savepoint.
    using Work = std::function<void(Database& writer)>;

    // Writes per group at most, so that the writers queued behind a group and
    // the other writers at the gate wait for a bounded time.
    static constexpr int kMaxWrites = 32;

    // Runs `work` as `own`'s write, alone or in a group; raises what `work`
    // raised, or the group's commit error, or DatabaseError when it waited
    // longer than `waitMs` or its client left (`cancelled`) before its turn.
    void run(Database& own, const Work& work, int waitMs, const std::atomic_bool& cancelled);

    // Writes waiting for a group now, not counting those running.
    int waiting() const;

private:
    struct Write;

    bool waitForTurn(std::unique_lock<std::mutex>& lock, Write& write, int waitMs, const std::atomic_bool& cancelled);
    void lead(Database& own, Write& first);
    std::vector<Write*> takeGroup();
    void runGroup(Database& own, const std::vector<Write*>& group);
    void finish(const std::vector<Write*>& group);
    void handOver();

    mutable std::mutex m_mutex;
    std::deque<Write*> m_queue;  // in the order they came, not yet taken into a group
    bool m_leading = false;      // a write leads a group now, or was asked to lead the next
};

}  // namespace qx::server
