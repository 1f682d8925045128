#include "CapturedLog.h"

#include "daemon/DaemonLog.h"

namespace qx::server::test {

CapturedLog::CapturedLog()
{
    daemon::installDaemonLog([this](const QByteArray& line) {
        QMutexLocker locker(&m_lock);
        // A line is what the daemon wrote up to each newline.
        for (const QByteArray& part : line.split('\n'))
            if (!part.isEmpty()) m_lines << QString::fromUtf8(part);
    });
}

CapturedLog::~CapturedLog()
{
    qInstallMessageHandler(nullptr);
}

QStringList CapturedLog::lines() const
{
    QMutexLocker locker(&m_lock);
    return m_lines;
}

QStringList CapturedLog::linesWith(const QString& text) const
{
    return lines().filter(text);
}

}  // namespace qx::server::test
