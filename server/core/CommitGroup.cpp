#include "core/CommitGroup.h"

#include "core/Database.h"

#include <algorithm>
#include <chrono>

namespace qx::server {

namespace {
// How often a queued write looks whether its client left.
constexpr auto kCancelCheck = std::chrono::milliseconds(20);
const QString kWriteSavepoint = QStringLiteral("qx_grouped_write");
}  // namespace

struct CommitGroup::Write {
    enum class State { Queued, Taken, Lead, Done };
    explicit Write(const Work& w) : work(&w) {}
    const Work* work;
    State state = State::Queued;
    std::exception_ptr error;
    std::condition_variable wake;
};

void CommitGroup::run(Database& own, const Work& work, int waitMs, const std::atomic_bool& cancelled)
{
    Write write(work);
    std::unique_lock lock(m_mutex);
    m_queue.push_back(&write);
    if (m_leading) {
        if (!waitForTurn(lock, write, waitMs, cancelled)) throw Database::writeWaitError(cancelled);
        if (write.state == Write::State::Done) {
            lock.unlock();
            if (write.error) std::rethrow_exception(write.error);
            return;
        }
    }
    m_leading = true;
    lock.unlock();
    lead(own, write);
    if (write.error) std::rethrow_exception(write.error);
}

int CommitGroup::waiting() const
{
    std::lock_guard lock(m_mutex);
    return int(m_queue.size());
}

// Until the write is done by a group or asked to lead one: false when it
// left the queue first.
bool CommitGroup::waitForTurn(std::unique_lock<std::mutex>& lock, Write& write, int waitMs,
                              const std::atomic_bool& cancelled)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (write.state == Write::State::Queued || write.state == Write::State::Taken) {
        if (write.state == Write::State::Taken) {  // its group runs it: the answer comes with the commit
            write.wake.wait(lock);
            continue;
        }
        if (cancelled.load() || std::chrono::steady_clock::now() >= deadline) {
            m_queue.erase(std::find(m_queue.begin(), m_queue.end(), &write));
            return false;
        }
        write.wake.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() + kCancelCheck));
    }
    return true;
}

// `first` is at the head of the queue: it was alone when it came, or was
// asked to lead by the group before.
void CommitGroup::lead(Database& own, Write& first)
{
    try {
        own.beginGroup();
    } catch (...) {
        {
            std::lock_guard lock(m_mutex);
            m_queue.erase(std::find(m_queue.begin(), m_queue.end(), &first));
        }
        first.error = std::current_exception();
        handOver();
        return;
    }
    const std::vector<Write*> group = takeGroup();
    runGroup(own, group);
    finish(group);
}

std::vector<CommitGroup::Write*> CommitGroup::takeGroup()
{
    std::lock_guard lock(m_mutex);
    const auto end = m_queue.begin() + std::ptrdiff_t(std::min(m_queue.size(), size_t(kMaxWrites)));
    std::vector<Write*> group(m_queue.begin(), end);
    m_queue.erase(m_queue.begin(), end);
    for (Write* write : group) write->state = Write::State::Taken;
    return group;
}

namespace {

// One write in its own savepoint: what it raised is its answer, and undoes
// what it wrote.
void runInSavepoint(Database& db, const CommitGroup::Work& work, std::exception_ptr& error)
{
    try {
        db.savepoint(kWriteSavepoint);
        work(db);
        db.releaseSavepoint(kWriteSavepoint);
    } catch (...) {
        error = std::current_exception();
        try {
            db.rollbackToSavepoint(kWriteSavepoint);
            db.releaseSavepoint(kWriteSavepoint);
        } catch (const DatabaseError&) {
            // The transaction itself is gone: runGroup notices.
        }
    }
}

std::exception_ptr lostWithOthers()
{
    return std::make_exception_ptr(DatabaseError(
        DatabaseError::Kind::General,
        QStringLiteral("The change was not stored: a change stored with it failed the transaction; try again.")));
}

}  // namespace

// The writes in order in the open transaction, then the commit. SQLite ends
// a transaction by itself after some failures (an interrupted change, a full
// disk): what the writes before had stored is then gone, and they are told.
void CommitGroup::runGroup(Database& own, const std::vector<Write*>& group)
{
    std::vector<Write*> stored;  // in the open transaction, without error
    bool open = true;
    for (size_t i = 0; i < group.size(); ++i) {
        Write& write = *group[i];
        // The others' writes are not stopped when the leader's client leaves.
        if (i == 1) own.releaseThread();
        if (!open) {
            try {
                own.reopenGroup();
                open = true;
            } catch (...) {
                write.error = std::current_exception();
                continue;
            }
        }
        runInSavepoint(own, *write.work, write.error);
        if (!write.error) stored.push_back(&write);
        if (own.groupTransactionLost()) {
            for (Write* lost : stored) lost->error = lostWithOthers();
            stored.clear();
            open = false;
        }
    }
    if (open) {
        try {
            own.commitGroup();
        } catch (...) {
            for (Write* write : stored) write->error = std::current_exception();
            own.rollbackGroup();
        }
    } else {
        own.rollbackGroup();
    }
    if (group.size() > 1) own.adoptCurrentThread();
}

void CommitGroup::finish(const std::vector<Write*>& group)
{
    std::lock_guard lock(m_mutex);
    // Under the lock: a write's condition lives only while it waits.
    for (Write* write : group) {
        write->state = Write::State::Done;
        write->wake.notify_one();
    }
    m_leading = false;
    if (!m_queue.empty()) {
        m_leading = true;
        m_queue.front()->state = Write::State::Lead;
        m_queue.front()->wake.notify_one();
    }
}

void CommitGroup::handOver()
{
    finish({});
}

}  // namespace qx::server
