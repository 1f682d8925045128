#include "daemon/DaemonLog.h"

#include <QString>

#include <cstdio>

namespace qx::daemon {

namespace {

thread_local int t_session = 0;

const char* levelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return "DEBUG";
    case QtInfoMsg: return "INFO ";
    case QtWarningMsg: return "WARN ";
    case QtCriticalMsg: return "ERROR";
    case QtFatalMsg: return "FATAL";
    }
    return "INFO ";
}

void writeLine(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    const QString session = t_session > 0 ? QString::number(t_session) : QStringLiteral("-");
    // One write per line, so that lines of sessions logging at once do not mix.
    const QByteArray line = QStringLiteral("srvis01s %1 [session %2] %3\n")
                                .arg(QLatin1String(levelName(type)), session, message)
                                .toLocal8Bit();
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

}  // namespace

void installDaemonLog()
{
    qInstallMessageHandler(writeLine);
}

void setLogSession(int session)
{
    t_session = session;
}

}  // namespace qx::daemon
