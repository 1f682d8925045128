/*
 * Keeps passwords in one mutex-guarded hash, created on first use and keyed by the trimmed
 * upper-case user name, so " alice" and "ALICE" share an entry.
 */
#include "platform/core/LoginPassword.h"

#include <QHash>
#include <QMutex>

namespace qx {

namespace {

struct PasswordStore {
    QMutex mutex;
    QHash<QString, QString> byUser;
};

PasswordStore& store()
{
    static PasswordStore instance;
    return instance;
}

QString userKey(const QString& user)
{
    return user.trimmed().toUpper();
}

}  // namespace

void setLoginPassword(const QString& user, const QString& password)
{
    PasswordStore& s = store();
    QMutexLocker lock(&s.mutex);
    // A stored empty password could not be told from none, so an empty password removes the entry.
    if (password.isEmpty())
        s.byUser.remove(userKey(user));
    else
        s.byUser.insert(userKey(user), password);
}

QString loginPassword(const QString& user)
{
    PasswordStore& s = store();
    QMutexLocker lock(&s.mutex);
    // A user without an entry gets an empty QString.
    return s.byUser.value(userKey(user));
}

void forgetLoginPasswords()
{
    PasswordStore& s = store();
    QMutexLocker lock(&s.mutex);
    s.byUser.clear();
}

}  // namespace qx
