#include "daemon/LoginThrottle.h"

namespace qx::daemon {

namespace {
// Beyond this many entries, those whose wait is over are forgotten, so that
// guesses at ever new IDs cannot fill the memory.
constexpr int kEntriesKept = 10000;

QString pairKey(const QString& user, const QString& address)
{
    // A user ID never holds a NUL character: the key cannot be ambiguous.
    return user + QChar(0) + address;
}
}  // namespace

LoginThrottle::LoginThrottle(int firstDelayMs, int longestDelayMs)
    : m_firstDelayMs(firstDelayMs), m_longestDelayMs(longestDelayMs)
{
    m_clock.start();
}

qint64 LoginThrottle::remaining(const QHash<QString, Failures>& table, const QString& key) const
{
    const auto it = table.constFind(key);
    return it == table.constEnd() ? 0 : qMax<qint64>(0, it->untilMs - m_clock.elapsed());
}

qint64 LoginThrottle::waitFor(const QString& user, const QString& address) const
{
    QMutexLocker locker(&m_lock);
    return qMax(remaining(m_byUserAndAddress, pairKey(user, address)), remaining(m_byAddress, address));
}

void LoginThrottle::count(QHash<QString, Failures>& table, const QString& key)
{
    if (table.size() >= kEntriesKept) forgetExpired(table);
    Failures& f = table[key];
    f.count = qMin(f.count + 1, 30);
    const qint64 delay = qMin<qint64>(qint64(m_firstDelayMs) << (f.count - 1), m_longestDelayMs);
    f.untilMs = m_clock.elapsed() + delay;
}

void LoginThrottle::forgetExpired(QHash<QString, Failures>& table)
{
    const qint64 now = m_clock.elapsed();
    table.removeIf([now](const auto& entry) { return entry.value().untilMs <= now; });
}

void LoginThrottle::failed(const QString& user, const QString& address)
{
    if (m_firstDelayMs <= 0) return;
    QMutexLocker locker(&m_lock);
    count(m_byUserAndAddress, pairKey(user, address));
    count(m_byAddress, address);
}

void LoginThrottle::succeeded(const QString& user, const QString& address)
{
    QMutexLocker locker(&m_lock);
    m_byUserAndAddress.remove(pairKey(user, address));
    m_byAddress.remove(address);
}

}  // namespace qx::daemon
