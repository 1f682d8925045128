#include "platform/dataset/RecordCodec.h"
#include "platform/dataset/RecordStore.h"

#include <gtest/gtest.h>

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
    void SetUp() override
    {
        for (int i = 0; i < kRows; ++i) ids << store.addFetched(fetchedRow(i), kLocalColumns);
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

}  // namespace
