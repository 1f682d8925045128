#pragma once
// The lock a daemon holds on its SQLite database for as long as it serves
// it: a lock file next to the database. Administration that replaces the
// whole file (restore) takes the same lock, and so refuses to run under a
// daemon. The lock of a daemon that died is found stale and taken over.
// PostgreSQL databases have no such lock (they are restored with the
// database server's own tools).

#include "core/ServerConfig.h"

#include <QLockFile>

#include <memory>

namespace qx::server {

class DaemonLock {
public:
    explicit DaemonLock(const DatabaseSettings& settings);
    // True when the lock is now held by this process (always for PostgreSQL).
    bool tryLock();
    // Who holds the lock, for a message: "process 123 (srvis01s)".
    QString holder() const;

private:
    std::unique_ptr<QLockFile> m_file;  // none for a PostgreSQL database
};

}  // namespace qx::server
