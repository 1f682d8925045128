#include "core/DaemonLock.h"

#include <QFileInfo>

namespace qx::server {

DaemonLock::DaemonLock(const DatabaseSettings& settings)
{
    if (settings.dialect != SqlDialect::SQLite) return;
    m_file = std::make_unique<QLockFile>(QFileInfo(settings.databaseName).absoluteFilePath() +
                                         QStringLiteral(".srvis01s.lock"));
    // Held as long as the daemon runs: only a dead holder makes it stale.
    m_file->setStaleLockTime(0);
}

bool DaemonLock::tryLock()
{
    return !m_file || m_file->tryLock(0);
}

QString DaemonLock::holder() const
{
    qint64 pid = 0;
    QString host, application;
    if (!m_file || !m_file->getLockInfo(&pid, &host, &application)) return QStringLiteral("another process");
    return QStringLiteral("process %1 (%2)").arg(pid).arg(application);
}

}  // namespace qx::server
