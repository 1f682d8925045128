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
                      RoundTrip{"CodePageText", Variant::fromCodePage(QByteArray("\xc9\xfa", 2), 936)}),
    [](const ::testing::TestParamInfo<RoundTrip>& testCase) { return std::string(testCase.param.name); });

TEST(RecordCodec, TypicalRowCostsLittleMoreThanItsText)
{
    // Null and empty cost one byte, small whole numbers two, texts their
    // characters plus two.
    VariantList row{
        QStringLiteral("5101"), QStringLiteral("生产领料单"), Variant::null(), QString(), Variant(3.0), Variant(1)};
    QByteArray bytes;
    RecordCodec::appendValues(bytes, row);
    EXPECT_EQ(bytes.size(), (2 + 4) + (2 + 10) + 1 + 1 + 2 + 2);
}

TEST(RecordCodec, ArraysAndObjectsAreNoFieldValues)
{
    QByteArray bytes;
    EXPECT_THROW(RecordCodec::appendValue(bytes, Variant::array({1, 2})), DatabaseError);
    EXPECT_TRUE(bytes.isEmpty());
}

}  // namespace
