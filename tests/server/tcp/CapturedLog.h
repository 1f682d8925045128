#pragma once
// The daemon's log as it writes it, kept in memory while the object lives.

#include <QMutex>
#include <QStringList>

namespace qx::server::test {

class CapturedLog {
public:
    CapturedLog();
    ~CapturedLog();
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    QStringList lines() const;
    // The lines that contain `text`.
    QStringList linesWith(const QString& text) const;

private:
    mutable QMutex m_lock;
    QStringList m_lines;
};

}  // namespace qx::server::test
