#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/RecordCodec.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace qx;

namespace {

struct RoundTrip {
    const char* name;
    Variant value;
};

void PrintTo(const RoundTrip& c, std::ostream* os)
{
    *os << c.name;
}

class RecordCodecRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(RecordCodecRoundTrip, ValueKeepsTypeAndContent)
{
    const Variant& v = GetParam().value;
    QByteArray bytes;
    // The value sits between two others so that skipping is checked too.
    RecordCodec::appendValues(bytes, {Variant("before"), v, Variant(7)});
    const uchar* record = reinterpret_cast<const uchar*>(bytes.constData());
    Variant back = RecordCodec::valueAt(record, 1);
    EXPECT_EQ(back.type(), v.type());
    EXPECT_EQ(back, v);
    EXPECT_EQ(RecordCodec::valueAt(record, 2), Variant(7));
    EXPECT_EQ(RecordCodec::byteLength(record, 3), bytes.size());
}

// What a record view holds a value as: flags, 32-bit integers, doubles and
// texts as they lie, Null as Null, anything else as its Variant.
RecordView::Kind viewKindOf(const Variant& v)
{
    switch (v.type()) {
    case VarType::Null: return RecordView::Kind::Null;
    case VarType::Bool: return RecordView::Kind::Bool;
    case VarType::Int32: return RecordView::Kind::Integer;
    case VarType::Double: return RecordView::Kind::Double;
    case VarType::String: return RecordView::Kind::Text;
    default: return RecordView::Kind::Value;
    }
}

TEST_P(RecordCodecRoundTrip, ViewHoldsTheValueAsItLies)
{
    const Variant& v = GetParam().value;
    QByteArray bytes;
    RecordCodec::appendValues(bytes, {Variant("before"), v, Variant(7)});
    // The columns land in the view in another order than the record's.
    const RecordCodec::ColumnSlot columns[] = {{1, 2}, {2, 0}};
    RecordView view;
    view.reset(3);
    RecordCodec::readView(reinterpret_cast<const uchar*>(bytes.constData()), std::begin(columns), std::end(columns),
                          view);
    EXPECT_EQ(view.kind(2), viewKindOf(v));
    EXPECT_EQ(view.toVariant(2).type(), v.type());
    EXPECT_EQ(view.toVariant(2), v);
    if (const QString* text = v.stringIf()) {
        EXPECT_EQ(view.text(2), *text);
    }
    EXPECT_EQ(view.kind(0), RecordView::Kind::Integer);
    EXPECT_EQ(view.number(0), 7.0);
    EXPECT_EQ(view.kind(1), RecordView::Kind::Null) << "a value not read stays Null";
}

INSTANTIATE_TEST_SUITE_P(
    Values, RecordCodecRoundTrip,
    ::testing::Values(RoundTrip{"Null", Variant::null()}, RoundTrip{"Empty", Variant()},
                      RoundTrip{"True", Variant(true)}, RoundTrip{"False", Variant(false)},
                      RoundTrip{"NegativeInt", Variant(-123456)}, RoundTrip{"Int64", Variant(qint64(1) << 40)},
                      RoundTrip{"WholeDouble", Variant(42.0)}, RoundTrip{"ZeroDouble", Variant(0.0)},
                      RoundTrip{"SmallWholeDouble", Variant(15.0)}, RoundTrip{"WholeDouble16", Variant(16.0)},
                      RoundTrip{"NegativeWholeDouble", Variant(-1.0)}, RoundTrip{"SmallFraction", Variant(0.5)},
                      RoundTrip{"SmallWholeDate", Variant::fromDate(3.0)}, RoundTrip{"FractionDouble", Variant(-0.125)},
                      RoundTrip{"NegativeZero", Variant(-0.0)}, RoundTrip{"HugeDouble", Variant(1e300)},
                      RoundTrip{"Date", Variant::fromDate(46000.0)}, RoundTrip{"DateTime", Variant::fromDate(46000.75)},
                      RoundTrip{"EmptyText", Variant(QString())}, RoundTrip{"Latin1Text", Variant("caf\xc3\xa9 A01")},
                      RoundTrip{"ChineseText", Variant(QStringLiteral("生产领料单"))},
                      RoundTrip{"CodePageText", Variant::fromCodePage(QByteArray("\xc9\xfa", 2), 936)},
                      // The lengths around the longest text whose length the tag holds.
                      RoundTrip{"Latin1Text95", Variant(QString(95, QChar('a')))},
                      RoundTrip{"Latin1Text96", Variant(QString(96, QChar('b')))},
                      RoundTrip{"Latin1Text300", Variant(QString(300, QChar(0xE9)))},
                      RoundTrip{"ChineseText127", Variant(QString(127, QChar(0x751F)))},
                      RoundTrip{"ChineseText128", Variant(QString(128, QChar(0x751F)))},
                      RoundTrip{"LongLatin1ThenChinese", Variant(QString(200, QChar('c')) + QChar(0x4EA7))}),
    [](const ::testing::TestParamInfo<RoundTrip>& testCase) { return std::string(testCase.param.name); });

TEST(RecordCodec, TypicalRowCostsLittleMoreThanItsText)
{
    // Null, empty and whole doubles up to 15 cost one byte, other small
    // whole numbers two, short texts their characters plus one.
    VariantList row{
        QStringLiteral("5101"), QStringLiteral("生产领料单"), Variant::null(), QString(), Variant(3.0), Variant(1),
        Variant(100.0)};
    QByteArray bytes;
    RecordCodec::appendValues(bytes, row);
    EXPECT_EQ(bytes.size(), (1 + 4) + (1 + 10) + 1 + 1 + 1 + 2 + 3);
}

// Reading into slots that already hold texts (record after record, as an
// export reads) gives the same values as reading them afresh.
TEST(RecordCodec, ReadingIntoHeldTextsGivesTheSameValues)
{
    const VariantList row{QStringLiteral("A01"),
                          QString(96, QChar('x')),
                          QStringLiteral("生产领料单"),
                          QString(130, QChar(0x751F)),
                          Variant(5.0),
                          QString(),
                          Variant::null()};
    QByteArray bytes;
    RecordCodec::appendValues(bytes, row);
    VariantList cells(row.size(), Variant(QStringLiteral("a previous record's text")));
    for (int pass = 0; pass < 2; ++pass) {
        RecordCodec::Reader reader(reinterpret_cast<const uchar*>(bytes.constData()));
        for (Variant& slot : cells) reader.readInto(slot);
        EXPECT_EQ(reader.position(), reinterpret_cast<const uchar*>(bytes.constData()) + bytes.size());
        for (int i = 0; i < row.size(); ++i) {
            EXPECT_EQ(cells[i].type(), row[i].type()) << i;
            EXPECT_EQ(cells[i], row[i]) << i;
        }
    }
}

// Two bytes for every run of up to 255, one for each of fewer than three left.
int runBytes(int values)
{
    const int rest = values % 255;
    return 2 * (values / 255) + (rest >= 3 ? 2 : rest);
}

// Unused columns come in runs of empty texts or Nulls, stored two bytes a
// run; every column is still reached on its own.
TEST(RecordCodec, RunsOfEmptyTextsAndNullsKeepEveryColumn)
{
    struct Case {
        int emptyTexts, nulls;
    };
    for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{3, 0}, Case{0, 3}, Case{254, 1}, Case{255, 256}, Case{300, 4}}) {
        VariantList row{QStringLiteral("A")};
        for (int i = 0; i < c.emptyTexts; ++i) row << QString();
        for (int i = 0; i < c.nulls; ++i) row << Variant::null();
        row << Variant(2.5) << QString() << QString() << QString() << Variant();
        QByteArray bytes;
        RecordCodec::appendValues(bytes, row);
        const uchar* record = reinterpret_cast<const uchar*>(bytes.constData());
        const std::string what = std::to_string(c.emptyTexts) + " empty texts, " + std::to_string(c.nulls) + " nulls";
        EXPECT_EQ(RecordCodec::values(record, int(row.size())), row) << what;
        for (int column = 0; column < row.size(); ++column) {
            EXPECT_EQ(RecordCodec::valueAt(record, column).type(), row[column].type()) << what << ", " << column;
            EXPECT_EQ(RecordCodec::isNullAt(record, column),
                      row[column].type() == VarType::Null || row[column].type() == VarType::Empty)
                << what << ", " << column;
        }
        EXPECT_EQ(RecordCodec::byteLength(record, int(row.size())), bytes.size()) << what;
        // "A", the runs, 2.5, a run of three empty texts, one unassigned.
        EXPECT_EQ(bytes.size(), 2 + runBytes(c.emptyTexts) + runBytes(c.nulls) + 9 + 2 + 1) << what;
    }
}

// A fetched record is its values then Nulls for the client's own columns; a
// posted one encodes all at once, so runs may be cut elsewhere: the values
// compare alike all the same, and a different value does not.
TEST(RecordCodec, ValuesCompareAlikeHoweverTheirRunsWereCut)
{
    const VariantList data{QStringLiteral("5101"), Variant::null(), Variant::null()};
    QByteArray fetched;
    RecordCodec::appendValues(fetched, data);
    RecordCodec::appendNulls(fetched, 4);
    QByteArray posted;
    RecordCodec::appendValues(posted, data + VariantList(4, Variant::null()));
    ASSERT_NE(fetched, posted);
    const auto* a = reinterpret_cast<const uchar*>(fetched.constData());
    const auto* b = reinterpret_cast<const uchar*>(posted.constData());
    for (int count = 0; count <= 7; ++count) EXPECT_TRUE(RecordCodec::sameValues(a, b, count)) << count;

    QByteArray changed;
    RecordCodec::appendValues(changed, {QStringLiteral("5101"), Variant::null(), QString(), Variant::null()});
    const auto* c = reinterpret_cast<const uchar*>(changed.constData());
    EXPECT_TRUE(RecordCodec::sameValues(a, c, 2));
    EXPECT_FALSE(RecordCodec::sameValues(a, c, 3));
}

// A record view reads any choice of columns of records with runs and
// back references, one view reused record after record: texts longer and
// shorter than the record before's, a column read twice, the record's
// last column and columns in the middle of a run.
TEST(RecordCodec, ViewReadsChosenColumnsOfStoredRecords)
{
    const QString name = QStringLiteral("制造费用转入");
    const QString longText(300, QChar('q'));
    const QList<VariantList> rows{
        {name, QStringLiteral("20240102"), QString(), QString(), QString(), QString(), Variant(12.5), Variant::null(),
         Variant::null(), Variant::null(), Variant(qint32(-3)), QStringLiteral("x")},
        {name, QStringLiteral("20240102"), QString(), QString(), QString(), QString(), Variant(12.5), Variant::null(),
         Variant::null(), Variant::null(), Variant(qint32(-3)), QStringLiteral("y")},
        {QStringLiteral("A"), QStringLiteral("2024"), QStringLiteral("B"), QString(), QString(), QString(),
         Variant(true), Variant::fromDate(46000.5), Variant(qint64(1) << 40), Variant(), Variant(false), longText},
        {name, QStringLiteral("20240102"), QString(), QString(), QString(), QString(), Variant(12.5), Variant::null(),
         Variant::null(), Variant::null(), Variant(qint32(-3)), QStringLiteral("z")}};
    const QList<QList<RecordCodec::ColumnSlot>> choices{
        {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}, {10, 10}, {11, 11}},
        {{1, 3}, {1, 5}, {3, 0}, {3, 1}, {8, 2}, {11, 4}},
        {{4, 0}, {9, 1}},
        {{11, 0}}};
    QByteArray block(4096, '\0');
    uchar* at = reinterpret_cast<uchar*>(block.data());
    RecordCodec::Repeats repeats;
    QList<const uchar*> stored;
    for (const VariantList& row : rows) {
        stored << at;
        at = RecordCodec::writeFetchedRow(at, at + 1024, row, 0, repeats);
        ASSERT_NE(at, nullptr);
    }
    ASSERT_LT(stored[2] - stored[1], stored[1] - stored[0] - 10) << "the second record refers back to the first";
    RecordView view;
    for (int choice = 0; choice < choices.size(); ++choice) {
        const QList<RecordCodec::ColumnSlot>& columns = choices[choice];
        for (int r = 0; r < rows.size(); ++r) {
            view.reset(int(columns.size()));
            RecordCodec::readView(stored[r], columns.constData(), columns.constData() + columns.size(), view);
            for (const RecordCodec::ColumnSlot& c : columns) {
                const Variant& expected = rows[r][c.column];
                EXPECT_EQ(view.kind(c.index), viewKindOf(expected)) << choice << ", " << r << ", " << c.column;
                EXPECT_EQ(view.toVariant(c.index).type(), expected.type()) << choice << ", " << r << ", " << c.column;
                EXPECT_EQ(view.toVariant(c.index), expected) << choice << ", " << r << ", " << c.column;
            }
        }
    }
}

// Records stored one after another in one block, as fetched rows are: a
// value that repeats the last one of its column refers back to it where
// that is shorter, and every way of reading sees the values as written.
TEST(RecordCodec, RepeatedValuesReferBackAndReadAlike)
{
    const QString name = QStringLiteral("制造费用转入");
    const QString code = QStringLiteral("20240102093015123");
    const QList<VariantList> rows{
        {name, code, QStringLiteral("A"), QString(), QString(), QString(), Variant(1234567.0), Variant::null()},
        {name, code, QStringLiteral("A"), QString(), QString(), QString(), Variant(1234567.0), QStringLiteral("x")},
        {QStringLiteral("直接材料"), code, QStringLiteral("B"), name, QString(), QString(), Variant(2.5),
         Variant(true)},
        {name, QStringLiteral("2024"), QStringLiteral("A"), name, QString(), QString(), Variant(1234567.0), Variant()}};
    QByteArray block(4096, '\0');
    uchar* const blockEnd = reinterpret_cast<uchar*>(block.data()) + block.size();
    RecordCodec::Repeats repeats;
    QList<const uchar*> stored;
    QList<QByteArray> plain;
    uchar* at = reinterpret_cast<uchar*>(block.data());
    for (const VariantList& row : rows) {
        uchar* end = RecordCodec::writeFetchedRow(at, blockEnd, row, 0, repeats);
        ASSERT_NE(end, nullptr);
        const int size = int(end - at);
        stored << at;
        plain << QByteArray();
        RecordCodec::appendValues(plain.last(), row);
        if (stored.size() == 2) {
            EXPECT_LT(size, plain.last().size() - 20) << "the name and code refer back";
        }
        EXPECT_TRUE(RecordCodec::sameRecord(at, size, reinterpret_cast<const uchar*>(plain.last().constData()),
                                            int(plain.last().size())))
            << stored.size();
        at = end;
    }
    for (int r = 0; r < rows.size(); ++r) {
        const VariantList& row = rows[r];
        EXPECT_EQ(RecordCodec::values(stored[r], int(row.size())), row) << r;
        EXPECT_TRUE(
            RecordCodec::sameValues(stored[r], reinterpret_cast<const uchar*>(plain[r].constData()), int(row.size())))
            << r;
        VariantList cells(row.size(), Variant(QStringLiteral("held")));
        RecordCodec::Reader reader(stored[r]);
        for (int c = 0; c < row.size(); ++c) {
            EXPECT_EQ(RecordCodec::valueAt(stored[r], c).type(), row[c].type()) << r << ", " << c;
            EXPECT_EQ(RecordCodec::isNullAt(stored[r], c), row[c].isNull() || row[c].isEmpty()) << r << ", " << c;
            reader.readInto(cells[c]);
            EXPECT_EQ(cells[c], row[c]) << r << ", " << c;
        }
    }
    // The same values are the same record however encoded; another is not.
    const uchar* second = stored[1];
    QByteArray other;
    RecordCodec::appendValues(other, {name, code, QStringLiteral("A"), QString(), QString(), QString(),
                                      Variant(1234567.0), QStringLiteral("y")});
    EXPECT_FALSE(RecordCodec::sameRecord(second, int(stored[2] - second),
                                         reinterpret_cast<const uchar*>(other.constData()), int(other.size())));
    EXPECT_FALSE(RecordCodec::sameRecord(second, int(stored[2] - second), stored[0], int(second - stored[0])));
}

// With nothing before it to refer to, a fetched row is written exactly as
// its values and the Nulls of the client's columns are encoded alone.
TEST(RecordCodec, FetchedRowWithNothingBeforeIsItsPlainEncoding)
{
    const QList<VariantList> rows{
        {QStringLiteral("5101"), QStringLiteral("生产领料单"), Variant::null(), QString(), Variant(3.0), Variant(1),
         Variant(100.0)},
        {QString(), QString(), QString(), Variant::null(), Variant::null(), Variant::null(), Variant::null()},
        {Variant(), Variant(true), Variant(qint64(1) << 40), Variant(-0.125), Variant::fromDate(46000.75),
         Variant::fromCodePage(QByteArray("\xc9\xfa", 2), 936), QString(96, QChar('b'))},
        {QString(300, QChar(0xE9)), QString(130, QChar(0x751F)), QString(200, QChar('c')) + QChar(0x4EA7), QString(),
         QString()},
        {}};
    for (int nulls : {0, 1, 2, 3, 300}) {
        for (int r = 0; r < rows.size(); ++r) {
            QByteArray plain;
            RecordCodec::appendValues(plain, rows[r]);
            RecordCodec::appendNulls(plain, nulls);
            QByteArray block(4096, '\0');
            uchar* at = reinterpret_cast<uchar*>(block.data());
            RecordCodec::Repeats repeats;
            const uchar* end = RecordCodec::writeFetchedRow(at, at + block.size(), rows[r], nulls, repeats);
            ASSERT_NE(end, nullptr) << r;
            EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(at), end - at), plain) << "row " << r << ", " << nulls;
        }
    }
}

// The server hands a text equal to the row before's as the same text: it
// is written as the same value found equal by its characters would be.
TEST(RecordCodec, TextsSharedWithTheRowBeforeAreWrittenAsEqualOnes)
{
    const auto makeRows = [](bool shared) {
        QList<VariantList> rows;
        for (int i = 0; i < 40; ++i) {
            VariantList row{QStringLiteral("制造费用转入"),
                            QStringLiteral("DEMO"),
                            QStringLiteral("%1").arg(i, 4, 10, QChar('0')),
                            QString(),
                            QString(),
                            QString(),
                            i % 3 ? QStringLiteral("9101") : QStringLiteral("9102"),
                            Variant(1234567.5)};
            if (shared && !rows.isEmpty())
                for (int c = 0; c < row.size(); ++c)
                    if (row[c] == rows.last()[c]) row[c] = rows.last()[c];
            rows << row;
        }
        return rows;
    };
    const auto write = [](const QList<VariantList>& rows, QByteArray& block) {
        RecordCodec::Repeats repeats;
        uchar* at = reinterpret_cast<uchar*>(block.data());
        for (const VariantList& row : rows) at = RecordCodec::writeFetchedRow(at, at + 512, row, 1, repeats);
        return int(at - reinterpret_cast<uchar*>(block.data()));
    };
    const QList<VariantList> shared = makeRows(true);
    ASSERT_EQ(shared[1][0].stringIf()->constData(), shared[0][0].stringIf()->constData());
    QByteArray sharedBlock(8192, '\0'), copiedBlock(8192, '\0');
    const int sharedSize = write(shared, sharedBlock);
    const int copiedSize = write(makeRows(false), copiedBlock);
    ASSERT_EQ(sharedSize, copiedSize);
    EXPECT_EQ(sharedBlock.left(sharedSize), copiedBlock.left(copiedSize));
    // The name (13 bytes), company (5) and amount (9) of every row after
    // the first refer back, in 3 bytes at most; each row has its Null more.
    QByteArray plain;
    for (const VariantList& row : shared) RecordCodec::appendValues(plain, row);
    EXPECT_LE(sharedSize, int(plain.size()) + 40 - 39 * (10 + 2 + 6));
    const uchar* record = reinterpret_cast<const uchar*>(sharedBlock.constData());
    for (const VariantList& row : shared) {
        EXPECT_EQ(RecordCodec::values(record, int(row.size()) + 1), row + VariantList{Variant::null()});
        record += RecordCodec::byteLength(record, int(row.size()) + 1);
    }
}

// A row that does not fit, or holds a value no field can, is not written:
// the rows written after it elsewhere refer to nothing it left behind.
TEST(RecordCodec, RowNotWrittenLeavesNothingToReferTo)
{
    const VariantList first{QStringLiteral("生产入库单"), QStringLiteral("20240102093015123"), Variant(2.5)};
    const VariantList next{QStringLiteral("委外入库单"), QStringLiteral("20240102093015999"), Variant(4.5)};
    struct Case {
        const char* name;
        VariantList refused;
        int room;
    };
    for (const Case& c :
         {Case{"too long", next, 40}, Case{"an array", VariantList{next[0], next[1], Variant::array({1, 2})}, 512}}) {
        QByteArray block(2048, '\0');
        uchar* begin = reinterpret_cast<uchar*>(block.data());
        RecordCodec::Repeats repeats;
        uchar* end = RecordCodec::writeFetchedRow(begin, begin + 512, first, 0, repeats);
        ASSERT_NE(end, nullptr);
        if (c.room < 512) {
            EXPECT_EQ(RecordCodec::writeFetchedRow(end, end + c.room, c.refused, 0, repeats), nullptr) << c.name;
        } else {
            EXPECT_THROW(RecordCodec::writeFetchedRow(end, end + c.room, c.refused, 0, repeats), DatabaseError)
                << c.name;
        }
        // The next row goes to another block; then the first is gone.
        uchar* other = begin + 1024;
        ASSERT_NE(RecordCodec::writeFetchedRow(other, other + 512, next, 0, repeats), nullptr) << c.name;
        std::memset(begin, 0, 1024);
        EXPECT_EQ(RecordCodec::values(other, int(next.size())), next) << c.name;
    }
}

TEST(RecordCodec, ArraysAndObjectsAreNoFieldValues)
{
    QByteArray bytes;
    EXPECT_THROW(RecordCodec::appendValue(bytes, Variant::array({1, 2})), DatabaseError);
    EXPECT_TRUE(bytes.isEmpty());
}

}  // namespace
