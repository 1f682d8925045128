/*
 * Keeps one pool per distinct set of settings in a process-wide registry of weak pointers, so a
 * pool lives only while a caller or lease holds it. borrow waits until a connection is idle or
 * fewer than maxConnections() are lent, then hands it out in a Lease whose destructor calls
 * giveBack. m_lock guards m_idle and m_lent, and m_returned wakes waiters as connections come
 * back.
 */
#include "core/DatabasePool.h"

#include <QHash>

#include <atomic>

namespace qx::server {

namespace {

std::atomic<int> g_maxConnections{32};

QString keyOf(const DatabaseSettings& s)
{
    // Every setting goes into the key, joined by NUL characters, so settings that differ in any
    // field, even the time limit, get separate pools.
    return QStringList{QString::number(int(s.dialect)),
                       s.databaseName,
                       s.host,
                       QString::number(s.port),
                       s.user,
                       s.password,
                       s.schema,
                       QString::number(s.statementTimeLimitMs)}
        .join(QChar(0));
}

}  // namespace

std::shared_ptr<DatabasePool> DatabasePool::of(const DatabaseSettings& settings)
{
    static std::mutex registryLock;
    static QHash<QString, std::weak_ptr<DatabasePool>> pools;
    const QString key = keyOf(settings);
    std::lock_guard lock(registryLock);
    // A missing entry gives an empty weak pointer and a destroyed pool an expired one; both lock
    // to null, so a new pool is made.
    std::shared_ptr<DatabasePool> pool = pools.value(key).lock();
    if (!pool) {
        pool = std::make_shared<DatabasePool>(settings);
        pools.insert(key, pool);
    }
    // Pools of databases nobody uses any more go, so the registry stays small.
    pools.removeIf([](const auto& entry) { return entry.value().expired(); });
    return pool;
}

int DatabasePool::maxConnections()
{
    return g_maxConnections.load(std::memory_order_relaxed);
}

void DatabasePool::setMaxConnections(int count)
{
    // Counts below 1 become 1 (0 gives 1), so borrow always has a slot to wait for.
    g_maxConnections = qMax(1, count);
}

DatabasePool::DatabasePool(DatabaseSettings settings) : m_settings(std::move(settings)) {}

DatabasePool::~DatabasePool() = default;

DatabasePool::Lease::Lease(std::shared_ptr<DatabasePool> pool, std::unique_ptr<Database> db)
    : m_pool(std::move(pool)), m_db(std::move(db))
{}

DatabasePool::Lease::~Lease()
{
    if (m_pool && m_db) m_pool->giveBack(std::move(m_db));
}

DatabasePool::Lease DatabasePool::borrow(std::chrono::milliseconds wait)
{
    std::unique_lock lock(m_lock);
    const bool came = m_returned.wait_for(lock, wait, [this] { return !m_idle.empty() || m_lent < maxConnections(); });
    if (!came)
        throw DatabaseError(DatabaseError::Kind::Connection,
                            QStringLiteral("All %1 database connections of the server are busy; try again later.")
                                .arg(maxConnections()));
    std::unique_ptr<Database> db;
    if (!m_idle.empty()) {
        db = std::move(m_idle.back());
        m_idle.pop_back();
    } else {
        // The slot counts as lent at once, although the connection opens only on first use.
        db = std::make_unique<Database>(m_settings);  // opens on first use
    }
    ++m_lent;
    // The lock is dropped before the thread hand-over, so other borrowers need not wait on this
    // connection's work.
    lock.unlock();
    db->adoptCurrentThread();
    return Lease(shared_from_this(), std::move(db));
}

void DatabasePool::giveBack(std::unique_ptr<Database> db)
{
    // A call that ended inside a transaction leaves nothing behind.
    if (db->inTransaction()) db->rollback();
    db->releaseThread();
    // A lost connection is dropped; the decrement below frees its slot, so the next borrower opens
    // a fresh one.
    if (db->connectionLost()) db.reset();
    {
        std::lock_guard lock(m_lock);
        --m_lent;
        // Beyond the bound (it was lowered meanwhile) the connection closes.
        if (db && int(m_idle.size()) + m_lent < maxConnections()) m_idle.push_back(std::move(db));
    }
    // One connection freed means one waiter can proceed, so one is woken, after the lock is
    // released.
    m_returned.notify_one();
}

int DatabasePool::openCount() const
{
    std::lock_guard lock(m_lock);
    return int(m_idle.size()) + m_lent;
}

int DatabasePool::idleCount() const
{
    std::lock_guard lock(m_lock);
    return int(m_idle.size());
}

}  // namespace qx::server
