#include "platform/dataset/RecordCodec.h"
#include "platform/dataset/RecordStore.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace qx;

namespace {

constexpr int kLocalColumns = 2;

// A row as a browse set's are: codes and names that repeat from row to row,
// and one value of its own.
VariantList fetchedRow(int i)
{
    return {QStringLiteral("DEMO"),
            QStringLiteral("5101"),
            QStringLiteral("生产入库单"),
            QStringLiteral("%1").arg(i, 6, 10, QChar('0')),
            QString(),
            QString(),
            QString(),
            Variant(double(i % 3))};
}

VariantList withLocalColumns(VariantList row)
{
    return row + VariantList(kLocalColumns, Variant::null());
}

QByteArray encoded(const VariantList& values)
{
    QByteArray out;
    RecordCodec::appendValues(out, values);
    return out;
}

VariantList valuesOf(RecordStore::Bytes bytes, int count)
{
    return RecordCodec::values(bytes.data, count);
}

class RecordStoreTest : public ::testing::Test {
protected:
    // Enough rows to fill more than one chunk.
    static constexpr int kRows = 2000;
    static constexpr int kWidth = 8;
    static constexpr int kPacket = 40;
    // In packets, each row sharing the texts it has in common with the row
    // before, as the server sends them.
    void SetUp() override
    {
        for (int first = 0; first < kRows; first += kPacket) {
            QList<VariantList> packet;
            for (int i = first; i < std::min(first + kPacket, kRows); ++i) {
                VariantList row = fetchedRow(i);
                if (!packet.isEmpty())
                    for (int c = 0; c < row.size(); ++c)
                        if (row[c] == packet.last()[c]) row[c] = packet.last()[c];
                packet << row;
            }
            const quint32 firstId = store.addFetched(packet, kLocalColumns);
            for (int i = 0; i < packet.size(); ++i) ids << firstId + quint32(i);
        }
    }
    RecordStore store;
    QList<quint32> ids;
};

TEST_F(RecordStoreTest, FetchedRowsReadBackWholeAcrossChunks)
{
    for (int i = 0; i < kRows; ++i) {
        ASSERT_EQ(valuesOf(store.bytes(ids[i]), kWidth + kLocalColumns), withLocalColumns(fetchedRow(i))) << i;
        EXPECT_EQ(store.status(ids[i]), RecordStore::Unmodified);
    }
    // Repeated names and codes are held once per stretch of rows, not per row.
    qint64 plainBytes = 0, storedBytes = 0;
    for (int i = 0; i < kRows; ++i) {
        plainBytes += encoded(withLocalColumns(fetchedRow(i))).size();
        storedBytes += store.bytes(ids[i]).size;
    }
    EXPECT_LT(storedBytes, plainBytes * 3 / 4);
}

TEST_F(RecordStoreTest, PostingTheSameValuesIsNoChange)
{
    const quint32 id = ids[kRows / 2];
    const RecordStore::Bytes before = store.bytes(id);
    store.post(id, encoded(withLocalColumns(fetchedRow(kRows / 2))), kWidth);
    EXPECT_EQ(store.status(id), RecordStore::Unmodified);
    EXPECT_EQ(store.changeCount(), 0);
    EXPECT_EQ(store.bytes(id).data, before.data) << "the record is not stored again";
}

TEST_F(RecordStoreTest, ChangedFetchedRowKeepsItsOriginalUntilReverted)
{
    const int row = kRows - 1;
    const quint32 id = ids[row];
    VariantList changed = withLocalColumns(fetchedRow(row));
    changed[2] = QStringLiteral("委外入库单");
    store.post(id, encoded(changed), kWidth);
    EXPECT_EQ(store.status(id), RecordStore::Modified);
    EXPECT_EQ(valuesOf(store.bytes(id), kWidth + kLocalColumns), changed);
    EXPECT_EQ(valuesOf(store.original(id), kWidth + kLocalColumns), withLocalColumns(fetchedRow(row)));

    store.revert(id);
    EXPECT_EQ(store.status(id), RecordStore::Unmodified);
    EXPECT_EQ(store.changeCount(), 0);
    EXPECT_EQ(valuesOf(store.bytes(id), kWidth + kLocalColumns), withLocalColumns(fetchedRow(row)));
    // The rows fetched after a change still read as fetched.
    EXPECT_EQ(valuesOf(store.bytes(ids[0]), kWidth + kLocalColumns), withLocalColumns(fetchedRow(0)));
}

// A packet's rows are gone once it is stored: a text of the next packet
// whose characters lie where the last row's did is another text.
TEST(RecordStore, TextInTheLastPacketsPlaceIsReadForItself)
{
    char16_t chars[] = u"AAAAAAAA";
    const auto rowOfChars = [&chars] {
        return VariantList{QString::fromRawData(reinterpret_cast<const QChar*>(chars), 8), QStringLiteral("x")};
    };
    RecordStore store;
    // The first record of a store starts its first chunk.
    const quint32 first = store.addFetched({{QStringLiteral("start"), QString()}, rowOfChars()}, 0) + 1;
    std::fill(std::begin(chars), std::end(chars) - 1, u'B');
    const quint32 second = store.addFetched({rowOfChars()}, 0);
    EXPECT_EQ(valuesOf(store.bytes(first), 2), (VariantList{QStringLiteral("AAAAAAAA"), QStringLiteral("x")}));
    EXPECT_EQ(valuesOf(store.bytes(second), 2), (VariantList{QStringLiteral("BBBBBBBB"), QStringLiteral("x")}));
}

}  // namespace
