#pragma once
// The locks a daemon holds on its SQLite database for as long as it serves
// it: a lock file next to the database, which names the first daemon, and a
// shared lock (flock) on the database file itself, which every daemon serving
// the file holds. Administration that replaces the whole file (restore)
// needs both exclusively, and so refuses to run while any daemon serves the
// file. The locks of a daemon that died go with it. PostgreSQL databases have
// no such lock (they are restored with the database server's own tools).

#include "core/ServerConfig.h"

#include <QLockFile>

#include <memory>

namespace qx::server {

class DaemonLock {
public:
    enum class Purpose { Serve, Replace };
    DaemonLock(const DatabaseSettings& settings, Purpose purpose = Purpose::Serve);
    ~DaemonLock();
    DaemonLock(const DaemonLock&) = delete;
    DaemonLock& operator=(const DaemonLock&) = delete;

    // Serve: true when this daemon holds the lock file (always for
    // PostgreSQL); it shares the database file's lock either way.
    // Replace: true when no daemon serves the database.
    bool tryLock();
    // Who holds the lock, for a message: "process 123 (srvis01s)".
    QString holder() const;

private:
    Purpose m_purpose;
    std::unique_ptr<QLockFile> m_file;  // none for a PostgreSQL database
    int m_databaseFile = -1;            // the descriptor holding the flock
};

}  // namespace qx::server
