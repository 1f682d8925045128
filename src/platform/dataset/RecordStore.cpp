#include "platform/dataset/RecordStore.h"

#include "platform/dataset/RecordCodec.h"

#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

namespace qx {

namespace {

// Chunks grow from the first size to the largest, so that a small dataset
// holds little.
constexpr size_t kFirstChunkSize = 16 * 1024;
constexpr size_t kChunkSize = 256 * 1024;

// A chunk fills row by row as packets arrive, and touching its pages one by
// one costs a page fault each: asking for all of them at once is cheaper.
// Where the kernel cannot, the pages come one by one as before.
void prefault(uchar* begin, size_t size)
{
#ifdef MADV_POPULATE_WRITE
    const quintptr page = quintptr(sysconf(_SC_PAGESIZE));
    const quintptr first = (quintptr(begin) + page - 1) & ~(page - 1);
    const quintptr end = (quintptr(begin) + size) & ~(page - 1);
    if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
    Q_UNUSED(begin);
    Q_UNUSED(size);
#endif
}

}  // namespace

bool RecordStore::Bytes::operator==(const Bytes& o) const
{
    return size == o.size && (size == 0 || std::memcmp(data, o.data, size_t(size)) == 0);
}

void RecordStore::clear()
{
    m_slots.clear();
    m_slots.shrink_to_fit();
    m_chunks.clear();
    m_nextChunkSize = 0;
    m_repeats.clear();
    m_originals.clear();
    m_changeOrder.clear();
}

const uchar* RecordStore::keep(const QByteArray& encoded)
{
    const size_t n = size_t(encoded.size());
    if (n == 0) return nullptr;
    if (n > kChunkSize / 4) {
        // A big record gets a chunk of its own, placed before the current
        // chunk so that the current chunk's free space is still used.
        Chunk own{std::make_unique_for_overwrite<uchar[]>(n), n, n};
        std::memcpy(own.bytes.get(), encoded.constData(), n);
        const uchar* at = own.bytes.get();
        m_chunks.insert(m_chunks.empty() ? m_chunks.end() : m_chunks.end() - 1, std::move(own));
        return at;
    }
    if (m_chunks.empty() || m_chunks.back().capacity - m_chunks.back().used < n) startChunk(n);
    Chunk& chunk = m_chunks.back();
    uchar* at = chunk.bytes.get() + chunk.used;
    std::memcpy(at, encoded.constData(), n);
    chunk.used += n;
    return at;
}

void RecordStore::startChunk(size_t atLeast)
{
    m_nextChunkSize = std::min(kChunkSize, std::max(kFirstChunkSize, 2 * m_nextChunkSize));
    const size_t capacity = std::max(m_nextChunkSize, atLeast);
    m_chunks.push_back(Chunk{std::make_unique_for_overwrite<uchar[]>(capacity), 0, capacity});
    prefault(m_chunks.back().bytes.get(), capacity);
    // References back never leave their chunk.
    m_repeats.clear();
}

quint32 RecordStore::addSlot(const uchar* data, size_t size, Status status)
{
    Slot slot;
    slot.data = data;
    slot.size = quint32(size);
    slot.status = status;
    m_slots.push_back(slot);
    return quint32(m_slots.size() - 1);
}

quint32 RecordStore::add(const QByteArray& encoded, Status status)
{
    return addSlot(keep(encoded), size_t(encoded.size()), status);
}

quint32 RecordStore::addFetched(const QList<VariantList>& rows, int localColumns)
{
    const quint32 first = quint32(m_slots.size());
    // The rows before were another packet's, which the caller may have freed.
    m_repeats.forgetRowBefore();
    for (const VariantList& row : rows) addFetchedRow(row, localColumns);
    return first;
}

void RecordStore::addFetchedRow(const VariantList& values, int localColumns)
{
    if (!m_chunks.empty()) {
        Chunk& chunk = m_chunks.back();
        uchar* tail = chunk.bytes.get() + chunk.used;
        const uchar* end = chunk.bytes.get() + chunk.capacity;
        if (const uchar* written = RecordCodec::writeFetchedRow(tail, end, values, localColumns, m_repeats)) {
            chunk.used += size_t(written - tail);
            addSlot(tail, size_t(written - tail), Unmodified);
            return;
        }
    }
    // The record goes to a chunk of its own or a new one: nothing to refer to.
    m_repeats.clear();
    m_scratch.resize(0);  // keeps the capacity
    RecordCodec::appendValues(m_scratch, values);
    RecordCodec::appendNulls(m_scratch, localColumns);
    add(m_scratch, Unmodified);
}

void RecordStore::setBytes(quint32 id, const QByteArray& encoded)
{
    m_slots[id].data = keep(encoded);
    m_slots[id].size = quint32(encoded.size());
}

RecordStore::Bytes RecordStore::original(quint32 id) const
{
    auto it = m_originals.constFind(id);
    return it == m_originals.constEnd() ? bytes(id) : it.value();
}

bool RecordStore::isLive(quint32 id) const
{
    if (id >= m_slots.size()) return false;
    Status s = status(id);
    return s != Deleted && s != Discarded;
}

void RecordStore::logChange(quint32 id)
{
    if (m_slots[id].logged) return;
    m_slots[id].logged = true;
    m_changeOrder.append(id);
}

void RecordStore::unlogChange(quint32 id)
{
    if (!m_slots[id].logged) return;
    m_slots[id].logged = false;
    m_changeOrder.removeOne(id);
}

bool RecordStore::sameData(Bytes a, Bytes b, int dataColumns)
{
    if (!a.data || !b.data) return a.data == b.data;
    return RecordCodec::sameValues(a.data, b.data, dataColumns);
}

void RecordStore::post(quint32 id, const QByteArray& encoded, int dataColumns)
{
    const Bytes incoming{reinterpret_cast<const uchar*>(encoded.constData()), int(encoded.size())};
    switch (status(id)) {
    case Pending:
        setBytes(id, encoded);
        m_slots[id].status = Inserted;
        logChange(id);
        break;
    case Inserted: setBytes(id, encoded); break;
    case Unmodified:
        // A fetched record may refer back to other records' values: the
        // same values are no change even where the bytes differ.
        if (bytes(id) == incoming ||
            RecordCodec::sameRecord(bytes(id).data, bytes(id).size, incoming.data, incoming.size))
            break;
        if (!sameData(bytes(id), incoming, dataColumns)) {
            m_originals.insert(id, bytes(id));
            m_slots[id].status = Modified;
            logChange(id);
        }
        setBytes(id, encoded);
        break;
    case Modified:
        setBytes(id, encoded);
        if (sameData(m_originals.value(id), incoming, dataColumns)) {
            // Changed back to what the server has: nothing left to apply.
            m_slots[id].status = Unmodified;
            m_originals.remove(id);
            unlogChange(id);
        }
        break;
    case Deleted:
    case Discarded: break;
    }
}

void RecordStore::remove(quint32 id)
{
    switch (status(id)) {
    case Inserted:
    case Pending:
        m_slots[id].status = Discarded;
        unlogChange(id);
        break;
    case Unmodified:
        m_originals.insert(id, bytes(id));
        m_slots[id].status = Deleted;
        logChange(id);
        break;
    case Modified: m_slots[id].status = Deleted; break;
    case Deleted:
    case Discarded: break;
    }
}

void RecordStore::revert(quint32 id)
{
    switch (status(id)) {
    case Inserted:
    case Pending: m_slots[id].status = Discarded; break;
    case Modified:
    case Deleted: {
        Bytes before = m_originals.take(id);
        m_slots[id].data = before.data;
        m_slots[id].size = quint32(before.size);
        m_slots[id].status = Unmodified;
        break;
    }
    default: break;
    }
    unlogChange(id);
}

void RecordStore::merge(quint32 id)
{
    switch (status(id)) {
    case Inserted:
    case Modified: m_slots[id].status = Unmodified; break;
    case Deleted: m_slots[id].status = Discarded; break;
    default: break;
    }
    m_originals.remove(id);
    unlogChange(id);
}

void RecordStore::rebase(quint32 id, const QByteArray& original)
{
    const uchar* at = keep(original);
    m_originals.insert(id, Bytes{at, int(original.size())});
    if (status(id) == Unmodified) {
        m_slots[id].status = Modified;
        logChange(id);
    }
}

void RecordStore::replace(quint32 id, const QByteArray& encoded)
{
    setBytes(id, encoded);
    m_slots[id].status = Unmodified;
    m_originals.remove(id);
    unlogChange(id);
}

void RecordStore::discard(quint32 id)
{
    m_slots[id].status = Discarded;
    m_originals.remove(id);
    unlogChange(id);
}

void RecordStore::reinsert(quint32 id, const QByteArray& encoded)
{
    setBytes(id, encoded);
    m_originals.remove(id);
    m_slots[id].status = Inserted;
    logChange(id);
}

qint64 RecordStore::memoryBytes() const
{
    qint64 total = qint64(m_slots.capacity() * sizeof(Slot));
    for (const Chunk& c : m_chunks) total += qint64(c.capacity);
    total += qint64(m_originals.capacity()) * qint64(sizeof(quint32) + sizeof(Bytes) + 8);
    total += qint64(m_changeOrder.capacity()) * qint64(sizeof(quint32));
    return total;
}

}  // namespace qx
