#pragma once
// Stops the statements a thread's database connections are running, from
// any other thread: the daemon calls it when the client of a call goes away,
// so that an abandoned query does not hold a core until it ends.

class QThread;

namespace qx::server {

class Database;

// Connections register while open on their thread.
void registerRunningConnection(Database* db, QThread* thread);
void unregisterRunningConnection(Database* db);

// Cancels whatever the connections opened on `thread` are running now; the
// statement fails there with the "stopped" error.
void cancelStatementsOf(QThread* thread);

}  // namespace qx::server
