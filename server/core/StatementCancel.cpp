/*
 * Keeps one process-wide map from each registered Database connection to its thread, guarded by a
 * single mutex. Registering the same connection again replaces its thread. cancelStatementsOf
 * walks the map and cancels every connection of the given thread while still holding the lock.
 */
#include "core/StatementCancel.h"

#include "core/Database.h"

#include <QHash>
#include <QMutex>

namespace qx::server {

namespace {

// The lock also keeps a connection from closing while it is being cancelled.
QMutex& registryLock()
{
    static QMutex lock;
    return lock;
}

QHash<Database*, QThread*>& registry()
{
    static QHash<Database*, QThread*> connections;
    return connections;
}

}  // namespace

void registerRunningConnection(Database* db, QThread* thread)
{
    QMutexLocker locker(&registryLock());
    registry().insert(db, thread);
}

void unregisterRunningConnection(Database* db)
{
    QMutexLocker locker(&registryLock());
    registry().remove(db);
}

void cancelStatementsOf(QThread* thread)
{
    QMutexLocker locker(&registryLock());
    // Because the lock stays held during each cancel call, an unregister racing on the
    // connection's own thread waits until the cancel has returned.
    for (auto it = registry().cbegin(); it != registry().cend(); ++it)
        if (it.value() == thread) it.key()->cancelRunningStatement();
}

}  // namespace qx::server
