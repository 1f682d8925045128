#pragma once
// How many lines one session may write to the daemon's log: a client that
// provokes a refusal thousands of times a second must not fill the disk.
// Beyond the bound the lines of a second are counted, and one line tells how
// many were left out.

#include <QString>

namespace qx::daemon {

class LogRateLimit {
public:
    explicit LogRateLimit(int linesPerSecond) : m_linesPerSecond(linesPerSecond) {}

    // Whether a line logged at `nowMs` is written. When lines were left out
    // in an earlier second, `summary` receives the line telling so, to be
    // written first.
    bool admit(qint64 nowMs, QString& summary);
    // The line telling how many lines were left out, if any; resets the count.
    QString takeSummary();

private:
    int m_linesPerSecond;
    qint64 m_secondStart = -1;
    int m_linesThisSecond = 0;
    qint64 m_leftOut = 0;
};

}  // namespace qx::daemon
