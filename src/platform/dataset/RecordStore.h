#pragma once
// Storage of a client dataset's records and their change log. Record bytes
// (RecordCodec layout) live in large append-only chunks, so a record costs
// its bytes plus a 16-byte slot; a changed record keeps the bytes it had
// when it was fetched (or last applied) as its original until the change is
// applied, reverted or cancelled. A fetched record may refer back to values
// of the records fetched before it in its chunk, so record bytes are read
// where they lie and never copied.
//
// A record is known by its id, which never changes while the dataset is
// open: bookmarks and the dataset's orderings hold ids.

#include "platform/dataset/RecordCodec.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <memory>
#include <vector>

namespace qx {

class RecordStore {
public:
    enum Status : quint8 {
        Unmodified,
        Modified,
        Inserted,
        Deleted,
        Pending,   // a new record being entered, not yet posted
        Discarded  // gone for good (a cancelled insert, an applied delete)
    };

    struct Bytes {
        const uchar* data = nullptr;
        int size = 0;
        bool operator==(const Bytes& o) const;
    };

    RecordStore() = default;
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    void clear();
    quint32 add(const QByteArray& encoded, Status status);
    // Adds the rows of a packet as the provider sent them (Unmodified):
    // each row's values, then `localColumns` Nulls for the client's own
    // columns. The rows take the ids from the one returned on, in order.
    quint32 addFetched(const QList<VariantList>& rows, int localColumns);
    int size() const { return int(m_slots.size()); }

    Bytes bytes(quint32 id) const { return {m_slots[id].data, int(m_slots[id].size)}; }
    // The values as the server last confirmed them: the original of a
    // changed record, the current bytes of any other.
    Bytes original(quint32 id) const;
    Status status(quint32 id) const { return Status(m_slots[id].status); }
    bool isLive(quint32 id) const;  // present in the dataset (not deleted or discarded)

    // Change-log transitions. Each keeps the change order (the order in
    // which records were first changed), which is the order of the delta.
    // Pending -> Inserted; others become Modified when one of the first
    // `dataColumns` values differs from the original (later columns are
    // the client's own and are no change for the server).
    void post(quint32 id, const QByteArray& encoded, int dataColumns);
    void remove(quint32 id);  // delete
    void revert(quint32 id);  // back to the original, change dropped
    void merge(quint32 id);   // change accepted by the server
    // The server's values become the record's original; its changes stay.
    void rebase(quint32 id, const QByteArray& original);
    // The record takes these values and is no longer changed.
    void replace(quint32 id, const QByteArray& encoded);
    void discard(quint32 id);  // a pending record abandoned
    // A changed record the server no longer holds becomes an insert of
    // these values.
    void reinsert(quint32 id, const QByteArray& encoded);

    const QList<quint32>& changes() const { return m_changeOrder; }
    int changeCount() const { return int(m_changeOrder.size()); }

    // Bytes held: chunks, slots and originals.
    qint64 memoryBytes() const;

private:
    struct Slot {
        const uchar* data = nullptr;
        quint32 size = 0;
        quint8 status = Unmodified;
        bool logged = false;  // in m_changeOrder: spares a scan of the log on every post
    };
    struct Chunk {
        std::unique_ptr<uchar[]> bytes;
        size_t used = 0;
        size_t capacity = 0;
    };

    const uchar* keep(const QByteArray& encoded);
    void startChunk(size_t atLeast);
    void addFetchedRow(const VariantList& values, int localColumns);
    quint32 addSlot(const uchar* data, size_t size, Status status);
    void setBytes(quint32 id, const QByteArray& encoded);
    static bool sameData(Bytes a, Bytes b, int dataColumns);
    void logChange(quint32 id);
    void unlogChange(quint32 id);

    std::vector<Slot> m_slots;
    std::vector<Chunk> m_chunks;
    size_t m_nextChunkSize = 0;
    RecordCodec::Repeats m_repeats;  // in the last chunk
    QByteArray m_scratch;            // a fetched record being encoded
    QHash<quint32, Bytes> m_originals;
    QList<quint32> m_changeOrder;
};

}  // namespace qx
