#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/RecordCodec.h"

#include <gtest/gtest.h>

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

INSTANTIATE_TEST_SUITE_P(
    Values, RecordCodecRoundTrip,
    ::testing::Values(RoundTrip{"Null", Variant::null()}, RoundTrip{"Empty", Variant()},
                      RoundTrip{"True", Variant(true)}, RoundTrip{"False", Variant(false)},
                      RoundTrip{"NegativeInt", Variant(-123456)}, RoundTrip{"Int64", Variant(qint64(1) << 40)},
                      RoundTrip{"WholeDouble", Variant(42.0)}, RoundTrip{"FractionDouble", Variant(-0.125)},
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
    // Null and empty cost one byte, small whole numbers two, short texts
    // their characters plus one.
    VariantList row{
        QStringLiteral("5101"), QStringLiteral("生产领料单"), Variant::null(), QString(), Variant(3.0), Variant(1)};
    QByteArray bytes;
    RecordCodec::appendValues(bytes, row);
    EXPECT_EQ(bytes.size(), (1 + 4) + (1 + 10) + 1 + 1 + 2 + 2);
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
        const uchar* p = reinterpret_cast<const uchar*>(bytes.constData());
        for (Variant& slot : cells) RecordCodec::readValueInto(p, slot);
        EXPECT_EQ(p, reinterpret_cast<const uchar*>(bytes.constData()) + bytes.size());
        for (int i = 0; i < row.size(); ++i) {
            EXPECT_EQ(cells[i].type(), row[i].type()) << i;
            EXPECT_EQ(cells[i], row[i]) << i;
        }
    }
}

TEST(RecordCodec, ArraysAndObjectsAreNoFieldValues)
{
    QByteArray bytes;
    EXPECT_THROW(RecordCodec::appendValue(bytes, Variant::array({1, 2})), DatabaseError);
    EXPECT_TRUE(bytes.isEmpty());
}

}  // namespace
