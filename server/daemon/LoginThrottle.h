#pragma once
// Slows down password guessing across connections: after a failed login the
// user ID from that address, and the address itself, wait before their next
// password is checked, twice as long after every further failure (up to a
// limit), until a login succeeds. Many connections at once gain nothing: a
// password offered during the wait is refused unchecked. The user is never
// slowed down as such, so failures from one address cannot lock the user out
// from another. Thread-safe.

#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QString>

namespace qx::daemon {

class LoginThrottle {
public:
    explicit LoginThrottle(int firstDelayMs, int longestDelayMs = 60000);

    // Milliseconds until a password of `user` from `address` is checked again.
    qint64 waitFor(const QString& user, const QString& address) const;
    void failed(const QString& user, const QString& address);
    void succeeded(const QString& user, const QString& address);

private:
    struct Failures {
        int count = 0;
        qint64 untilMs = 0;  // on m_clock
    };
    qint64 remaining(const QHash<QString, Failures>& table, const QString& key) const;
    void count(QHash<QString, Failures>& table, const QString& key);
    void forgetExpired(QHash<QString, Failures>& table);

    mutable QMutex m_lock;
    const int m_firstDelayMs;
    const int m_longestDelayMs;
    QElapsedTimer m_clock;
    QHash<QString, Failures> m_byUserAndAddress;
    QHash<QString, Failures> m_byAddress;
};

}  // namespace qx::daemon
