#include "daemon/SessionSlots.h"

namespace qx::daemon {

SessionSlots::SessionSlots(int maxSessions, int maxLoginsPerAddress, int maxLogins)
    : m_maxSessions(maxSessions), m_maxLoginsPerAddress(maxLoginsPerAddress), m_maxLogins(maxLogins)
{}

bool SessionSlots::enterLogin(const QString& address)
{
    QMutexLocker locker(&m_lock);
    int& fromAddress = m_loginsByAddress[address];
    if (fromAddress >= m_maxLoginsPerAddress || m_logins >= m_maxLogins) {
        if (fromAddress == 0) m_loginsByAddress.remove(address);
        return false;
    }
    ++fromAddress;
    ++m_logins;
    return true;
}

void SessionSlots::leaveLogin(const QString& address)
{
    QMutexLocker locker(&m_lock);
    auto it = m_loginsByAddress.find(address);
    if (it == m_loginsByAddress.end()) return;
    if (--it.value() <= 0) m_loginsByAddress.erase(it);
    --m_logins;
}

bool SessionSlots::enterSession()
{
    QMutexLocker locker(&m_lock);
    if (m_sessions >= m_maxSessions) return false;
    ++m_sessions;
    return true;
}

void SessionSlots::leaveSession()
{
    QMutexLocker locker(&m_lock);
    --m_sessions;
}

}  // namespace qx::daemon
