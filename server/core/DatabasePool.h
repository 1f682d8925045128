#pragma once
// The database connections that the sessions of a process share, at most
// maxConnections() per database. A session holds one only while a call runs
// and a login look-up only while it reads, so idle sessions cost no
// connection and a burst of logins cannot open hundreds of them. A borrower
// waits a while for a connection to come back, then gets a clear error.
//
// A connection is used by one thread at a time but may serve another thread
// at its next borrowing; the pool's lock orders the hand-over. What a
// connection keeps between borrowings is the same for every borrower, since
// all come with the same settings: its prepared statements, the SQLite
// progress handler, PostgreSQL's statement_timeout and search path, the
// checked schema version. What belongs to one call ends before the
// connection goes back: an open transaction is rolled back (and with it the
// SQLite write gate released), and the statement clock and cancel flag are
// set anew by every statement.

#include "core/Database.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace qx::server {

class DatabasePool : public std::enable_shared_from_this<DatabasePool> {
public:
    // The pool of the database these settings name, shared by all its users
    // in this process while any of them holds it.
    static std::shared_ptr<DatabasePool> of(const DatabaseSettings& settings);

    // Connections per database at most (the daemon's --db-connections).
    static int maxConnections();
    static void setMaxConnections(int count);

    // A connection held by the calling thread until the lease ends.
    class Lease {
    public:
        Lease(Lease&& other) noexcept = default;
        Lease& operator=(Lease&&) = delete;  // would drop the connection it holds
        ~Lease();
        Database& operator*() const { return *m_db; }
        Database* operator->() const { return m_db.get(); }

    private:
        friend class DatabasePool;
        Lease(std::shared_ptr<DatabasePool> pool, std::unique_ptr<Database> db);
        std::shared_ptr<DatabasePool> m_pool;
        std::unique_ptr<Database> m_db;
    };

    // Every statement is bounded, so a connection busy longer than the
    // default wait is held by a stuck call.
    static constexpr std::chrono::milliseconds kDefaultWait{30000};
    // Raises DatabaseError (Connection) when none came back within `wait`.
    Lease borrow(std::chrono::milliseconds wait = kDefaultWait);

    // Connections kept now: lent and idle.
    int openCount() const;
    int idleCount() const;

    explicit DatabasePool(DatabaseSettings settings);
    ~DatabasePool();

private:
    void giveBack(std::unique_ptr<Database> db);

    const DatabaseSettings m_settings;
    mutable std::mutex m_lock;
    std::condition_variable m_returned;
    std::vector<std::unique_ptr<Database>> m_idle;
    int m_lent = 0;
};

}  // namespace qx::server
