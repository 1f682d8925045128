/*
 * Formats each Qt message of the process as one log line and sends it to the installed writer or
 * to standard error. The session number and a per-session rate limit are thread-local, so each
 * session's thread sets its number with setLogSession and clears it with endLogSession, which also
 * writes the count of lines held back.
 */
#include "daemon/DaemonLog.h"

#include "daemon/LogRateLimit.h"

#include <QDateTime>
#include <QString>

#include <cstdio>

namespace qx::daemon {

namespace {

// Zero or below stands for the daemon itself, whose lines are never rate limited.
thread_local int t_session = 0;
constexpr int kSessionLinesPerSecond = 20;
thread_local LogRateLimit t_sessionLines(kSessionLinesPerSecond);

LogWriter& logWriter()
{
    static LogWriter writer;
    return writer;
}

const char* levelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return "DEBUG";
    case QtInfoMsg: return "INFO ";
    case QtWarningMsg: return "WARN ";
    case QtCriticalMsg: return "ERROR";
    case QtFatalMsg: return "FATAL";
    }
    // Reached only for a message kind outside the switch.
    return "INFO ";
}

void writeText(QtMsgType type, const QString& message)
{
    const QString session = t_session > 0 ? QString::number(t_session) : QStringLiteral("-");
    const QByteArray line = QStringLiteral("srvis01s %1 [session %2] %3\n")
                                .arg(QLatin1String(levelName(type)), session, escapedForLog(message))
                                .toLocal8Bit();
    if (logWriter()) {
        logWriter()(line);
        return;
    }
    // One write per line, so that lines of sessions logging at once do not mix.
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

void writeLine(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (t_session > 0) {
        QString leftOut;
        // admit may hand back a summary of lines suppressed earlier, which is written as a warning
        // before this line is let through or dropped.
        const bool admitted = t_sessionLines.admit(QDateTime::currentMSecsSinceEpoch(), leftOut);
        if (!leftOut.isEmpty()) writeText(QtWarningMsg, leftOut);
        if (!admitted) return;
    }
    writeText(type, message);
}

}  // namespace

void installDaemonLog(LogWriter writer)
{
    logWriter() = std::move(writer);
    qInstallMessageHandler(writeLine);
}

void setLogSession(int session)
{
    t_session = session;
}

void endLogSession()
{
    const QString leftOut = t_sessionLines.takeSummary();
    // A summary taken while no session is set is dropped.
    if (!leftOut.isEmpty() && t_session > 0) writeText(QtWarningMsg, leftOut);
    t_session = 0;
}

QString escapedForLog(const QString& message)
{
    QString out;
    out.reserve(message.size());
    // Other control characters and Unicode line or paragraph separators become \x and at least two
    // hex digits, e.g. U+0085 becomes \x85 and U+2028 becomes \x2028.
    for (const QChar c : message) {
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("\\t");
        else if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
                 c.category() == QChar::Separator_Paragraph)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

}  // namespace qx::daemon
