/*
 * Writes a compound document that holds one stream, laid out in a fixed order. The header comes
 * first, then the stream from sector 0, one directory sector, the allocation table and, if needed,
 * the table's index extension. Layout works out every sector count once from the padded stream
 * size. header, allocationTable and indexExtension all read that Layout, so their sector numbers
 * agree. writeCompoundFile writes the pieces in the same order the Layout assumes, so sector n
 * lies at byte 512 × (n + 1) of the device.
 */
#include "platform/worksheet/XlsCompoundFile.h"

#include <QIODevice>
#include <QtEndian>

namespace qx::xls {

namespace {

// Entries, headers and directory records below are all sized from this; for example, 128 four-byte
// table entries fit one sector.
constexpr int kSectorSize = 512;
constexpr int kEntriesPerSector = kSectorSize / 4;
// 109 table sectors × 128 entries × 512 bytes covers about 7 MB of sectors before index sectors
// are needed.
constexpr int kHeaderTableEntries = 109;                       // table sectors the header lists
constexpr int kEntriesPerIndexSector = kEntriesPerSector - 1;  // the last entry chains on
constexpr quint32 kFreeSector = 0xFFFFFFFF;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kTableSector = 0xFFFFFFFD;
constexpr quint32 kIndexSector = 0xFFFFFFFC;
constexpr quint32 kNoEntry = 0xFFFFFFFF;

void put16(char* at, quint16 value)
{
    qToLittleEndian(value, at);
}
void put32(char* at, quint32 value)
{
    qToLittleEndian(value, at);
}

qint64 sectorsFor(qint64 bytes)
{
    // Rounds up, so 4096 bytes take 8 sectors and 4097 take 9.
    return (bytes + kSectorSize - 1) / kSectorSize;
}

// Where everything lies, in sectors: the stream from sector 0, then the
// directory, the allocation table and the table's index extension.
struct Layout {
    qint64 streamSectors = 0;
    qint64 directorySector = 0;
    qint64 tableSectors = 0;
    qint64 indexSectors = 0;

    explicit Layout(qint64 streamBytes) : streamSectors(sectorsFor(streamBytes)), directorySector(streamSectors)
    {
        // The table must also cover its own sectors and the index's: grow
        // both until they cover everything.
        tableSectors = 1;
        // The count can only grow, so the loop ends. For a 4096-byte stream: 8 stream sectors,
        // directory 8, one table sector, no index, 10 sectors in all; (10 + 127) / 128 = 1 table
        // sector is enough, so it stops at once.
        for (;;) {
            // Each index sector lists 127 table sectors beyond the header's 109; for example, 110
            // table sectors need (1 + 126) / 127 = 1 index sector.
            indexSectors =
                tableSectors > kHeaderTableEntries
                    ? (tableSectors - kHeaderTableEntries + kEntriesPerIndexSector - 1) / kEntriesPerIndexSector
                    : 0;
            const qint64 needed = (totalSectors() + kEntriesPerSector - 1) / kEntriesPerSector;
            if (needed <= tableSectors) break;
            tableSectors = needed;
        }
    }
    qint64 firstTableSector() const { return directorySector + 1; }
    qint64 firstIndexSector() const { return firstTableSector() + tableSectors; }
    qint64 totalSectors() const { return streamSectors + 1 + tableSectors + indexSectors; }

    quint32 tableEntry(qint64 sector) const
    {
        // The stream is one chain in sector order. With 8 stream sectors, sectors 0 to 6 point to
        // the next one and sector 7 ends the chain.
        if (sector < streamSectors) return sector + 1 < streamSectors ? quint32(sector + 1) : kEndOfChain;
        if (sector == directorySector) return kEndOfChain;
        if (sector < firstIndexSector()) return kTableSector;
        if (sector < totalSectors()) return kIndexSector;
        // Entries past the last used sector, which pad the final table sector, are marked free.
        return kFreeSector;
    }
    // The table's n-th sector number, or a free entry past the last.
    quint32 tableSectorNumber(qint64 n) const
    {
        return n < tableSectors ? quint32(firstTableSector() + n) : kFreeSector;
    }
};

QByteArray header(const Layout& layout)
{
    QByteArray h(kSectorSize, '\0');
    char* p = h.data();
    static const unsigned char signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::copy(signature, signature + 8, p);
    put16(p + 24, 0x003E);  // minor version
    put16(p + 26, 0x0003);  // major version: 512-byte sectors
    put16(p + 28, 0xFFFE);  // little-endian
    put16(p + 30, 9);       // sector size 2^9
    put16(p + 32, 6);       // mini sector size 2^6
    put32(p + 44, quint32(layout.tableSectors));
    put32(p + 48, quint32(layout.directorySector));
    put32(p + 56, quint32(kMiniStreamCutoff));
    put32(p + 60, kEndOfChain);  // no mini stream table
    put32(p + 64, 0);
    put32(p + 68, layout.indexSectors ? quint32(layout.firstIndexSector()) : kEndOfChain);
    put32(p + 72, quint32(layout.indexSectors));
    // The header lists the first 109 table sectors; slots past tableSectors get free entries.
    for (int i = 0; i < kHeaderTableEntries; ++i) put32(p + 76 + 4 * i, layout.tableSectorNumber(i));
    return h;
}

void directoryEntry(char* p, const QString& name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    // At most 31 characters fill 62 of the 64 name bytes, so the zero-initialised buffer leaves a
    // terminator. The length field counts it: "Workbook" gives (8 + 1) × 2 = 18.
    const QString cut = name.left(31);
    for (int i = 0; i < cut.size(); ++i) put16(p + 2 * i, cut[i].unicode());
    put16(p + 64, quint16(name.isEmpty() ? 0 : (cut.size() + 1) * 2));
    p[66] = char(type);
    p[67] = 1;  // black
    put32(p + 68, kNoEntry);
    put32(p + 72, kNoEntry);
    put32(p + 76, child);
    put32(p + 116, start);
    put32(p + 120, size);
}

QByteArray directory(const QString& streamName, quint32 streamSize)
{
    QByteArray d(kSectorSize, '\0');
    // The root entry's child 1 is the stream entry written at offset 128 just after it.
    directoryEntry(d.data(), QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0);
    directoryEntry(d.data() + 128, streamName, 2, kNoEntry, 0, streamSize);
    // Two empty entries fill out the 512-byte sector, since each entry takes 128 bytes.
    directoryEntry(d.data() + 256, {}, 0, kNoEntry, 0, 0);
    directoryEntry(d.data() + 384, {}, 0, kNoEntry, 0, 0);
    return d;
}

QByteArray allocationTable(const Layout& layout)
{
    QByteArray table(layout.tableSectors * kSectorSize, '\0');
    // Writes every entry of every table sector, including the free ones past totalSectors.
    for (qint64 i = 0; i < layout.tableSectors * kEntriesPerSector; ++i)
        put32(table.data() + 4 * i, layout.tableEntry(i));
    return table;
}

QByteArray indexExtension(const Layout& layout)
{
    QByteArray index(layout.indexSectors * kSectorSize, '\0');
    qint64 listed = kHeaderTableEntries;
    for (qint64 s = 0; s < layout.indexSectors; ++s) {
        char* p = index.data() + s * kSectorSize;
        for (int i = 0; i < kEntriesPerIndexSector; ++i) put32(p + 4 * i, layout.tableSectorNumber(listed++));
        const bool last = s + 1 == layout.indexSectors;
        // The last slot of each index sector chains to the next index sector, or ends the chain on
        // the last one.
        put32(p + 4 * kEntriesPerIndexSector, last ? kEndOfChain : quint32(layout.firstIndexSector() + s + 1));
    }
    return index;
}

bool writeAll(QIODevice& device, const QByteArray& bytes)
{
    // A short write counts as failure, as a refused one does.
    return device.write(bytes) == bytes.size();
}

}  // namespace

bool writeCompoundFile(QIODevice& device, const QString& streamName, const QList<QByteArray>& parts)
{
    qint64 streamBytes = 0;
    for (const QByteArray& part : parts) streamBytes += part.size();
    // With parts totalling 100 bytes, the stream is taken as 4096 bytes: 8 sectors, 3996 bytes of
    // padding, and a directory size of 4096.
    streamBytes = std::max(streamBytes, kMiniStreamCutoff);
    const Layout layout(streamBytes);

    if (!writeAll(device, header(layout))) return false;
    qint64 written = 0;
    for (const QByteArray& part : parts) {
        if (!writeAll(device, part)) return false;
        written += part.size();
    }
    // Zero-fills the rest of the last stream sector, so the directory starts exactly at
    // directorySector.
    const qint64 padding = layout.streamSectors * kSectorSize - written;
    return writeAll(device, QByteArray(padding, '\0')) &&
           writeAll(device, directory(streamName, quint32(streamBytes))) && writeAll(device, allocationTable(layout)) &&
           writeAll(device, indexExtension(layout));
}

}  // namespace qx::xls
