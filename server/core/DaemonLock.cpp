#include "core/DaemonLock.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qx::server {

DaemonLock::DaemonLock(const DatabaseSettings& settings, Purpose purpose) : m_purpose(purpose)
{
    if (settings.dialect != SqlDialect::SQLite) return;
    const QString path = QFileInfo(settings.databaseName).absoluteFilePath();
    m_file = std::make_unique<QLockFile>(path + QStringLiteral(".srvis01s.lock"));
    // Held as long as the daemon runs: only a dead holder makes it stale.
    m_file->setStaleLockTime(0);
    // SQLite locks with fcntl, which flock does not meet on Linux; a file
    // not there yet is served by nobody.
    m_databaseFile = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
}

DaemonLock::~DaemonLock()
{
    if (m_databaseFile >= 0) ::close(m_databaseFile);
}

bool DaemonLock::tryLock()
{
    if (!m_file) return true;
    if (m_purpose == Purpose::Serve) {
        if (m_databaseFile >= 0) ::flock(m_databaseFile, LOCK_SH | LOCK_NB);
        return m_file->tryLock(0);
    }
    if (m_databaseFile >= 0 && ::flock(m_databaseFile, LOCK_EX | LOCK_NB) != 0) return false;
    return m_file->tryLock(0);
}

QString DaemonLock::holder() const
{
    qint64 pid = 0;
    QString host, application;
    if (!m_file || !m_file->getLockInfo(&pid, &host, &application)) return QStringLiteral("another process");
    return QStringLiteral("process %1 (%2)").arg(pid).arg(application);
}

}  // namespace qx::server
