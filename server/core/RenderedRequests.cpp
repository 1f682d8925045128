/*
 * Keeps rendered requests in a list ordered by use, most recent last. find searches from the end
 * and moves a hit to the end; keep drops the first entry when the list is full, so the least
 * recently used goes first.
 */
#include "core/RenderedRequests.h"

namespace qx::server {

std::optional<RenderedRequest> RenderedRequests::find(const TableDef& table, const QString& condition,
                                                      const QString& order)
{
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        const Entry& e = m_entries[i];
        // The table is matched by address, not by name.
        if (e.table != &table || e.condition != condition || e.order != order) continue;
        if (i != m_entries.size() - 1) m_entries.move(i, m_entries.size() - 1);
        return m_entries.last().rendered;
    }
    return std::nullopt;
}

void RenderedRequests::keep(const TableDef& table, const QString& condition, const QString& order,
                            const RenderedRequest& rendered)
{
    // Overlong texts are not kept, so each of them is rendered again on every call.
    if (condition.size() + order.size() > kMaxTextLength) return;
    if (m_entries.size() >= kMaxEntries) m_entries.removeFirst();
    m_entries.append(Entry{&table, condition, order, rendered});
}

}  // namespace qx::server
