/*
 * Admits a session's log lines up to a bound in each one-second window and turns the lines beyond
 * it into one summary line.
 */
#include "daemon/LogRateLimit.h"

namespace qx::daemon {

bool LogRateLimit::admit(qint64 nowMs, QString& summary)
{
    // A negative start means no line has been logged yet. A new window first hands out what
    // earlier windows left out.
    if (m_secondStart < 0 || nowMs - m_secondStart >= 1000) {
        m_secondStart = nowMs;
        m_linesThisSecond = 0;
        summary = takeSummary();
    }
    if (m_linesThisSecond < m_linesPerSecond) {
        ++m_linesThisSecond;
        return true;
    }
    ++m_leftOut;
    return false;
}

QString LogRateLimit::takeSummary()
{
    if (m_leftOut == 0) return {};
    const QString line = QStringLiteral("%1 more line(s) of this session not written (at most %2 a second)")
                             .arg(m_leftOut)
                             .arg(m_linesPerSecond);
    m_leftOut = 0;
    return line;
}

}  // namespace qx::daemon
