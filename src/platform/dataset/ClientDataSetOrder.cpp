// Orderings of the client dataset: the default order in which records were
// fetched or entered, and the index orders chosen by IndexFieldNames or
// IndexName.

#include "platform/dataset/ClientDataSet.h"

#include "platform/dataset/DatabaseError.h"

#include <algorithm>

namespace qx {

// Keeps the order the cursor walks. resolveIndex turns IndexFieldNames or IndexName into key parts
// over stored columns. rebuildView filters the default order `m_natural` down to live records and,
// when there are key parts, stable-sorts them by key bytes into `m_view`. rowOf maps a record id
// to its row through a cached index, which is checked against `m_changeStamp`, and restoreCursorTo
// uses it to put the cursor back after a reorder. applyIndex runs all of this inside a reset pair
// and rolls back to the previous order if fetching fails.
QList<IndexKeyPart> ClientDataSet::resolveIndex() const
{
    QList<IndexKeyPart> parts;
    auto partFor = [&](const QString& name, bool descending, bool caseInsensitive) {
        Field* field = fieldByName(name);
        // Calculated fields and fields without a stored column have no bytes in the stored record,
        // so no key can be built from them.
        if (field->fieldKind() == fkCalculated || field->m_column < 0)
            throw DatabaseError(QStringLiteral("%1: Field '%2' cannot be used in an index").arg(objectName(), name));
        parts << IndexKeyPart{field->m_column, descending, caseInsensitive};
    };
    // IndexFieldNames wins over IndexName, and its parts are all ascending and case-sensitive.
    // When both are empty there are no parts, which means the default order.
    if (!m_indexFieldNames.isEmpty()) {
        for (const QString& name : splitFieldNames(m_indexFieldNames)) partFor(name, false, false);
    } else if (!m_indexName.isEmpty()) {
        const IndexDef* def = findIndexDef(m_indexName);
        if (!def) throw DatabaseError(QStringLiteral("%1: Index '%2' not found").arg(objectName(), m_indexName));
        for (const QString& name : splitFieldNames(def->fields))
            partFor(name, def->isDescending(name), def->isCaseInsensitive(name));
    }
    return parts;
}

void ClientDataSet::rebuildView()
{
    // Bumping the stamp makes any absence that rowOf has cached stale.
    ++m_changeStamp;
    m_view.clear();
    m_view.reserve(m_natural.size() + 1);
    for (quint32 id : m_natural)
        if (m_store.isLive(id)) m_view.push_back(id);
    if (m_indexParts.isEmpty()) return;

    IndexKeyBuilder keys(m_indexParts);
    std::vector<std::pair<QByteArray, quint32>> keyed;
    keyed.reserve(m_view.size());
    // Each key is built once per record rather than once per comparison.
    for (quint32 id : m_view) keyed.emplace_back(keys.key(m_store.bytes(id).data), id);
    // Stable: records with equal keys keep their default order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i) m_view[i] = keyed[i].second;
}

int ClientDataSet::sortedPosition(quint32 id, const IndexKeyBuilder& keys) const
{
    const QByteArray key = keys.key(m_store.bytes(id).data);
    // After records with an equal key, so an entered record follows them.
    auto it = std::upper_bound(m_view.begin(), m_view.end(), key, [&](const QByteArray& k, quint32 other) {
        const uchar* bytes = m_store.bytes(other).data;
        // A row without stored bytes counts as not above the key, so the search passes over it.
        return bytes && k < keys.key(bytes);
    });
    return int(it - m_view.begin());
}

void ClientDataSet::placeInNaturalOrder(quint32 id, int viewRow)
{
    // In the default order a new record stays where it was entered: before
    // the record that follows it on screen.
    if (m_indexParts.isEmpty() && viewRow + 1 < rowCount()) {
        auto next = std::find(m_natural.begin(), m_natural.end(), m_view[size_t(viewRow + 1)]);
        m_natural.insert(next, id);
    } else {
        m_natural.push_back(id);
    }
}

void ClientDataSet::compactNaturalOrder()
{
    // Only discarded ids leave; deleted records stay, because the default order keeps them.
    std::erase_if(m_natural, [&](quint32 id) { return m_store.status(id) == RecordStore::Discarded; });
}

int ClientDataSet::rowOf(quint32 id) const
{
    // The row index checks itself: a remembered row still holding the
    // record is right; anything else is looked up again after a rebuild
    // (an absence is trusted only while nothing has changed since).
    if (id < m_rowIndex.size()) {
        const int row = m_rowIndex[id];
        if (row >= 0 && row < rowCount() && m_view[size_t(row)] == id) return row;
        // A negative slot is believed only while the stamp matches; after any change the index is
        // rebuilt, since the record may have reappeared.
        if (row < 0 && m_rowIndexStamp == m_changeStamp) return -1;
    } else if (m_rowIndexStamp == m_changeStamp && id >= quint32(m_store.size())) {
        return -1;
    }
    // Every stored id starts at -1, then each row writes its own id's slot.
    m_rowIndex.assign(size_t(m_store.size()), -1);
    for (size_t row = 0; row < m_view.size(); ++row) m_rowIndex[m_view[row]] = int(row);
    m_rowIndexStamp = m_changeStamp;
    return id < m_rowIndex.size() ? m_rowIndex[id] : -1;
}

void ClientDataSet::restoreCursorTo(quint32 id, int fallbackRow)
{
    int row = rowOf(id);
    // If the record is gone, the cursor clamps to the last row. For example, fallbackRow 7 with 5
    // rows gives row 4, and no rows gives a cursor of -1.
    if (row < 0) row = std::min(fallbackRow, rowCount() - 1);
    m_cursor = rowCount() == 0 ? -1 : std::max(row, 0);
    m_bof = m_eof = rowCount() == 0;
}

void ClientDataSet::applyIndex()
{
    if (!isActive()) return;  // resolved when the dataset opens
    checkBrowseMode();
    QList<IndexKeyPart> parts = resolveIndex();
    // The id 0 is a placeholder that is used only when `row` is at least 0.
    const quint32 current = m_cursor >= 0 ? m_view[size_t(m_cursor)] : 0;
    const int row = m_cursor;
    const bool announced = beginReset();
    const QList<IndexKeyPart> previous = std::exchange(m_indexParts, parts);
    try {
        // Sorting needs every record, so the remaining packets are fetched first; the default
        // order needs none.
        if (!m_indexParts.isEmpty()) fetchRemaining();
    } catch (...) {
        // On failure, the previous order and cursor are restored and the reset pair is closed
        // before rethrowing.
        m_indexParts = previous;
        rebuildView();
        if (row >= 0) restoreCursorTo(current, row);
        endReset(announced);
        throw;
    }
    rebuildView();
    if (row >= 0) restoreCursorTo(current, row);
    ++m_changeStamp;
    endReset(announced);
    announceCurrentRow();
    dataEvent(deDataSetChange);
}

void ClientDataSet::setIndexFieldNames(const QString& names)
{
    // Asking again for the same field names while no IndexName is set does nothing.
    if (names == m_indexFieldNames && m_indexName.isEmpty()) return;
    const QString savedNames = m_indexFieldNames;
    const QString savedIndex = m_indexName;
    m_indexFieldNames = names.trimmed();
    m_indexName.clear();
    try {
        applyIndex();
    } catch (...) {
        // Restoring both names keeps the properties consistent with the order actually in use.
        m_indexFieldNames = savedNames;
        m_indexName = savedIndex;
        throw;
    }
}

void ClientDataSet::setIndexName(const QString& name)
{
    // Index names compare without case, as in findIndexDef.
    if (name.compare(m_indexName, Qt::CaseInsensitive) == 0 && m_indexFieldNames.isEmpty()) return;
    const QString savedNames = m_indexFieldNames;
    const QString savedIndex = m_indexName;
    m_indexName = name.trimmed();
    m_indexFieldNames.clear();
    try {
        applyIndex();
    } catch (...) {
        m_indexFieldNames = savedNames;
        m_indexName = savedIndex;
        throw;
    }
}

const IndexDef* ClientDataSet::findIndexDef(const QString& name) const
{
    for (const IndexDef& def : m_indexDefs)
        if (def.name.compare(name, Qt::CaseInsensitive) == 0) return &def;
    return nullptr;
}

void ClientDataSet::addIndex(const QString& name, const QString& fields, IndexOptions options,
                             const QString& descFields, const QString& caseInsFields)
{
    if (name.trimmed().isEmpty()) throw DatabaseError(QStringLiteral("%1: An index needs a name").arg(objectName()));
    IndexDef def{name.trimmed(), fields, descFields, caseInsFields, options};
    bool replaced = false;
    for (IndexDef& existing : m_indexDefs) {
        if (existing.name.compare(def.name, Qt::CaseInsensitive) == 0) {
            // Every definition with that name is overwritten.
            existing = def;
            replaced = true;
        }
    }
    if (!replaced) m_indexDefs << def;
    // The order is reapplied only when the replaced index is the current one.
    if (replaced && m_indexFieldNames.isEmpty() && m_indexName.compare(def.name, Qt::CaseInsensitive) == 0)
        applyIndex();
}

void ClientDataSet::deleteIndex(const QString& name)
{
    m_indexDefs.removeIf([&](const IndexDef& d) { return d.name.compare(name, Qt::CaseInsensitive) == 0; });
    if (m_indexName.compare(name, Qt::CaseInsensitive) == 0) {
        m_indexName.clear();
        // IndexFieldNames is empty whenever IndexName was set, so this falls back to the default
        // order.
        applyIndex();
    }
}

}  // namespace qx
