/*
 * Gives out message numbers by case-folded name from a mutex-guarded table: "Foo" first gets
 * 0xC000, a later "FOO" gets 0xC000 again, and "Bar" next gets 0xC001.
 */
#include "platform/core/RegisteredMessages.h"

#include <QHash>
#include <QMutex>

namespace qx {

unsigned RegisterWindowMessage(const QString& name)
{
    static QMutex mutex;
    static QHash<QString, unsigned> registered;
    static unsigned next = 0xC000;
    // An empty name gets 0 and uses up no number.
    if (name.isEmpty()) return 0;
    QMutexLocker lock(&mutex);
    const QString key = name.toCaseFolded();
    auto it = registered.find(key);
    if (it == registered.end()) it = registered.insert(key, next++);
    return it.value();
}

}  // namespace qx
