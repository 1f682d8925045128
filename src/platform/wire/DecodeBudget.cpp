/*
 * Tracks, for the whole process, the bytes that decoded messages hold. A claim draws on the shared
 * budget in slices and gives back everything it drew when it ends.
 */
#include "platform/wire/DecodeBudget.h"

#include "platform/core/Variant.h"

#include <algorithm>

namespace qx::wire {

DecodeBudget& DecodeBudget::process()
{
    static DecodeBudget budget(512LL * 1024 * 1024);
    return budget;
}

bool DecodeBudget::tryTake(qint64 bytes)
{
    // This is a compare-and-swap loop. A failed exchange reloads used with the current total, so
    // the capacity check always runs against the value the increment will replace.
    qint64 used = m_inUse.load();
    do {
        if (used + bytes > m_capacity.load()) return false;
    } while (!m_inUse.compare_exchange_weak(used, used + bytes));
    return true;
}

void DecodeClaim::take(qint64 bytes)
{
    constexpr qint64 kSliceBytes = 64 * 1024;
    // Example: 64 KiB has been drawn and 60 KiB taken, and a further 10 KiB is asked for. That
    // leaves 6 KiB missing, so a 64 KiB slice is tried first, then only the 6 KiB.
    const qint64 missing = m_bytes + bytes - m_drawn;
    if (missing > 0) {
        const qint64 slice = std::max(missing, kSliceBytes);
        if (m_budget.tryTake(slice))
            m_drawn += slice;
        else if (m_budget.tryTake(missing))
            m_drawn += missing;
        else
            throw VariantError(QStringLiteral("The server is busy with other large requests: %1 more bytes cannot be "
                                              "decoded now; try again later")
                                   .arg(bytes));
    }
    m_bytes += bytes;
}

}  // namespace qx::wire
