/*
 * Tests the binary form of Variant values: encodeVariant writes a version byte and then the value,
 * decodeVariant reads it back, and both throw VariantError on a malformed input or on breaking a
 * VariantStreamLimits bound on depth, element count or bytes. A round trip must keep each value's
 * exact type and its array bounds and shape, and the reader reuses the copy of a text when it
 * equals the one decoded before it. VariantWriter and VariantReader expose the same field encoding
 * for building messages piece by piece.
 */
#include "platform/core/Dispatch.h"
#include "platform/wire/VariantStream.h"

#include <QRandomGenerator>
#include <QtEndian>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

using namespace qx;

namespace {

Variant roundTrip(const Variant& v)
{
    // Uses the default limits both ways, so every round trip also passes the reader's checks.
    return decodeVariant(encodeVariant(v));
}

Variant sample2D()
{
    // Bounds 1..2 by -1..1 give six cells: (2,0) is left empty and (1,1) set to null, so empty and
    // null must stay distinct; one cell holds code-page bytes and one a 64-bit integer beyond the
    // 32-bit range.
    VariantArray grid(1, 2, -1, 1);
    grid.at(1, -1) = Variant(QStringLiteral("srv1"));
    grid.at(1, 0) = Variant(212);
    grid.at(1, 1) = Variant::null();
    grid.at(2, -1) = Variant::fromCodePage(QByteArray("\xB9\xAB\xCB\xBE", 4), 936);
    grid.at(2, 1) = Variant(qint64(1) << 40);
    return Variant(grid);
}

Variant sampleNested()
{
    // A text, a one-dimensional array with bounds 5..6 holding a boolean and a date, the 2-D grid
    // and an empty value, all nested in one array for the truncation and corruption tests.
    VariantArray inner(5, 6);
    inner.at(5) = Variant(true);
    inner.at(6) = Variant::fromDate(46363.5);
    return Variant::array({Variant(QStringLiteral("KPVI42")), Variant(inner), sample2D(), Variant()});
}

// Little-endian bytes of a 32-bit value, for crafting hostile input.
QByteArray le32(qint32 v)
{
    // qToLittleEndian sets the byte order whatever the host's, so crafted lengths and bounds read
    // the same on every machine.
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray versioned(const QByteArray& body)
{
    // Prefixes the current stream version so that hand-built bodies get past the version check and
    // reach the part under test.
    return QByteArray(1, char(kVariantStreamVersion)) + body;
}

class Gadget : public DispatchObject {
public:
    // An automation object with a recognizable type name, which the encoder must refuse and name
    // in its message.
    Gadget() : DispatchObject(QStringLiteral("Test.Gadget")) {}
};

}  // namespace

TEST(VariantStream, ValuesRoundTripWithTheirExactType)
{
    QString loneSurrogate = QStringLiteral("a");
    loneSurrogate.append(QChar(0xD800));
    // The cases cover edges that lossy conversions tend to alter: INT_MIN and INT_MAX, -0.0, a
    // lone surrogate, code-page bytes with a NUL inside, empty and null texts, and an empty array
    // with bounds 5..4. Comparing type() as well as value catches, for example, an int that comes
    // back as a 64-bit integer.
    const Variant cases[] = {
        Variant(),
        Variant::null(),
        Variant(true),
        Variant(false),
        Variant(INT_MIN),
        Variant(INT_MAX),
        Variant(qint64(-1) << 50),
        Variant(3.25),
        Variant(-0.0),
        Variant::fromDate(46363.75),
        Variant(QString()),
        Variant(QStringLiteral("会计凭证 voucher")),
        Variant(loneSurrogate),
        Variant::fromCodePage(QByteArray("\xB7\xD6\x00\xC2\xBC", 5), 936),
        Variant::fromCodePage(QByteArray(), 950),
        Variant::array({}),
        Variant(VariantArray(5, 4)),
        sample2D(),
        sampleNested(),
    };
    for (const Variant& v : cases) {
        const Variant back = roundTrip(v);
        EXPECT_EQ(back.type(), v.type()) << v.typeName().toStdString();
        EXPECT_EQ(back, v) << varToStr(v).toStdString();
    }
    // An array of single values only (a record packet's row) is written in
    // one piece: each value must come back the same from there too.
    VariantList singles;
    for (const Variant& v : cases)
        if (!v.isArray()) singles << v;
    const VariantList back = roundTrip(Variant::array(singles)).toArray().toList();
    // Checking the size first, with ASSERT, keeps the indexed loop below from reading past back.
    ASSERT_EQ(back.size(), singles.size());
    for (int i = 0; i < singles.size(); ++i) {
        EXPECT_EQ(back[i].type(), singles[i].type()) << i;
        EXPECT_EQ(back[i], singles[i]) << i;
    }
}

TEST(VariantStream, ArraysKeepTheirBoundsAndShape)
{
    // Checks the decoded bounds and not only the elements: two dimensions, 1..2 and -1..1, with
    // the unset cell (2,0) still empty and (1,1) still null. An array with bounds 5..4 comes back
    // with no elements but keeps its low bound 5.
    const VariantArray grid = roundTrip(sample2D()).toArray();
    ASSERT_EQ(grid.dimCount(), 2);
    EXPECT_EQ(grid.lowBound(1), 1);
    EXPECT_EQ(grid.highBound(1), 2);
    EXPECT_EQ(grid.lowBound(2), -1);
    EXPECT_EQ(grid.highBound(2), 1);
    EXPECT_EQ(grid.at(1, 0).toInt(), 212);
    EXPECT_TRUE(grid.at(2, 0).isEmpty());
    EXPECT_TRUE(grid.at(1, 1).isNull());

    const VariantArray empty = roundTrip(Variant(VariantArray(5, 4))).toArray();
    EXPECT_EQ(empty.lowBound(), 5);
    EXPECT_EQ(empty.count(), 0);
}

// Rows as a record packet holds them: texts repeat down a column, some differ
// from the row before by one unit or in length, and a column changes type.
TEST(VariantStream, TextsEqualToTheRowBeforeShareItsCopy)
{
    // Column 0 repeats and then changes; column 1 changes by one unit ("0001" to "0002"); column 2
    // changes length ("note 1", "note 10"); column 3 goes from a double to texts to null; column 4
    // is always the empty text.
    const QList<VariantList> rows = {
        {QStringLiteral("S0"), QStringLiteral("0001"), QStringLiteral("note 1"), Variant(1.5), QString()},
        {QStringLiteral("S0"), QStringLiteral("0002"), QStringLiteral("note 10"), QStringLiteral("1.5"), QString()},
        {QStringLiteral("S0"), QStringLiteral("0002"), QStringLiteral("note 1"), QStringLiteral("1.5"), QString()},
        {QStringLiteral("S1"), QStringLiteral("0002"), QStringLiteral("note 1"), Variant::null(), QString()},
    };
    QList<Variant> sent;
    for (const VariantList& row : rows) sent << Variant::array(row);
    const VariantList back = roundTrip(Variant::array(sent)).toArray().raw();
    ASSERT_EQ(back.size(), rows.size());
    // stringIf points at the stored text, so comparing constData compares the storage itself, not
    // the content.
    const auto text = [&](int row, int column) { return *back[row].toArray().raw()[column].stringIf(); };
    for (int r = 0; r < rows.size(); ++r) {
        const VariantList& got = back[r].toArray().raw();
        ASSERT_EQ(got.size(), rows[r].size()) << r;
        for (int c = 0; c < got.size(); ++c) {
            EXPECT_EQ(got[c].type(), rows[r][c].type()) << r << "," << c;
            EXPECT_EQ(got[c], rows[r][c]) << r << "," << c;
        }
    }
    // Equal to the row before: one copy of the units.
    EXPECT_EQ(text(1, 0).constData(), text(0, 0).constData());
    EXPECT_EQ(text(2, 0).constData(), text(1, 0).constData());
    EXPECT_EQ(text(2, 1).constData(), text(1, 1).constData());
    EXPECT_EQ(text(3, 2).constData(), text(2, 2).constData());
    // Different: copies of their own.
    EXPECT_NE(text(1, 1).constData(), text(0, 1).constData());
    EXPECT_NE(text(3, 0).constData(), text(2, 0).constData());
    // An empty text takes no memory of its own and is not the null text.
    EXPECT_FALSE(text(0, 4).isNull());
    EXPECT_EQ(text(0, 4).capacity(), 0);
}

// Outside rows, a text is compared with the element before it in the array.
TEST(VariantStream, TextsEqualToTheElementBeforeShareItsCopy)
{
    // "DEMO" after "DEMO" must share its copy, "DEMX" differs in one letter and must get its own,
    // and the integer checks a change of type after a text.
    const VariantList back =
        roundTrip(Variant::array({QStringLiteral("DEMO"), QStringLiteral("DEMO"), QStringLiteral("DEMX"), 7}))
            .toArray()
            .raw();
    ASSERT_EQ(back.size(), 4);
    EXPECT_EQ(back[1].toString(), QStringLiteral("DEMO"));
    EXPECT_EQ(back[1].stringIf()->constData(), back[0].stringIf()->constData());
    EXPECT_EQ(back[2].toString(), QStringLiteral("DEMX"));
    EXPECT_EQ(back[3].toInt(), 7);
}

TEST(VariantStream, NotANumberKeepsItsBits)
{
    // std::nan with an argument may set payload bits; memcmp compares every bit, because a NaN
    // never compares equal under ==.
    const double nan = std::nan("7");
    const Variant back = roundTrip(Variant(nan));
    ASSERT_EQ(back.type(), VarType::Double);
    const double got = back.toDouble();
    EXPECT_EQ(std::memcmp(&got, &nan, sizeof nan), 0);
}

TEST(VariantStream, AutomationObjectsCannotCrossAndSayWhy)
{
    // The object is tried on its own and two arrays deep; both must fail with a VariantError whose
    // message names Test.Gadget.
    const Variant object(DispatchPtr(std::make_shared<Gadget>()));
    for (const Variant& v : {object, Variant::array({Variant(1), Variant::array({object})})}) {
        try {
            encodeVariant(v);
            FAIL() << "an object was encoded";
        } catch (const VariantError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("Test.Gadget"))) << e.what();
        }
    }
}

TEST(VariantStream, WriterEnforcesItsLimits)
{
    Variant deep(1);
    // Forty wrapping arrays break the writer's default depth limit even though the value is tiny.
    for (int i = 0; i < 40; ++i) deep = Variant::array({deep});
    EXPECT_THROW(encodeVariant(deep), VariantError);

    // The version byte and tag alone push a 100-character text past 100 bytes. With maxElements 5
    // the next value holds 2+3+2 = 7 elements counted over all levels, so it is refused as well.
    VariantStreamLimits small;
    small.maxBytes = 100;
    EXPECT_THROW(encodeVariant(Variant(QString(100, QLatin1Char('x'))), small), VariantError);
    small = {};
    small.maxElements = 5;
    EXPECT_THROW(encodeVariant(Variant::array({Variant::array({1, 2, 3}), Variant::array({4, 5})}), small),
                 VariantError);
}

TEST(VariantStream, EveryTruncationIsRejectedCleanly)
{
    const QByteArray full = encodeVariant(sampleNested());
    // Every prefix, from empty to one byte short, must throw, so the reader must check what
    // remains before each read instead of running past the buffer.
    for (qsizetype n = 0; n < full.size(); ++n)
        EXPECT_THROW(decodeVariant(full.left(n)), VariantError) << "prefix of " << n << " bytes";
}

TEST(VariantStream, MalformedInputRaisesVariantError)
{
    const QByteArray arrayTag(1, char(9));
    const QByteArray grid2Tag(1, char(10));
    // Each body is a few bytes, so the header alone must cause the refusal. Array headers give the
    // low and then the high bound: 5..2 is inverted, 0..65535 twice declares 65536×65536 cells,
    // and -2..INT_MAX-1 spans INT_MAX+2 elements, more than an int holds.
    const struct {
        const char* what;
        QByteArray data;
    } cases[] = {
        {"other version", QByteArray("\x02\x00", 2)},
        {"unknown tag", versioned(QByteArray(1, char(77)))},
        {"boolean not 0 or 1", versioned(QByteArray("\x02\x05", 2))},
        {"bytes left over", encodeVariant(Variant(1)) + 'x'},
        {"text longer than the input", versioned(QByteArray(1, char(7)) + le32(1000) + "ab")},
        {"code-page bytes longer than the input", versioned(QByteArray(1, char(8)) + le32(936) + le32(-1))},
        // Two billion elements declared in a few bytes: refused before any allocation.
        {"huge array", versioned(arrayTag + le32(0) + le32(INT_MAX - 1))},
        {"array longer than the input", versioned(arrayTag + le32(0) + le32(999999) + QByteArray(8, '\0'))},
        {"huge 2-D array", versioned(grid2Tag + le32(0) + le32(65535) + le32(0) + le32(65535))},
        {"inverted bounds", versioned(arrayTag + le32(5) + le32(2))},
        {"lowest bound", versioned(arrayTag + le32(INT_MIN) + le32(INT_MIN))},
        {"dimension wider than an int", versioned(grid2Tag + le32(1) + le32(0) + le32(-2) + le32(INT_MAX - 1))},
    };
    for (const auto& c : cases) EXPECT_THROW(decodeVariant(c.data), VariantError) << c.what;
}

TEST(VariantStream, ReaderEnforcesDepthElementAndSizeLimits)
{
    // 1000 nested one-element arrays: a stack-exhausting input without the limit.
    QByteArray deep;
    // Each link is an array tag with bounds 0..0, a one-element array whose element is the next
    // link, and a single byte ends the chain.
    for (int i = 0; i < 1000; ++i) deep += QByteArray(1, char(9)) + le32(0) + le32(0);
    deep += QByteArray(1, char(0));
    EXPECT_THROW(decodeVariant(versioned(deep)), VariantError);

    VariantStreamLimits limits;
    // maxDepth 3 admits three nested arrays and refuses a fourth.
    limits.maxDepth = 3;
    const Variant threeLevels = Variant::array({Variant::array({Variant::array({1})})});
    EXPECT_NO_THROW(decodeVariant(encodeVariant(threeLevels), limits));
    EXPECT_THROW(decodeVariant(encodeVariant(Variant::array({threeLevels})), limits), VariantError);

    limits = {};
    limits.maxElements = 4;  // counted over all levels
    // Traced: 2 outer plus 2 inner elements make 4 and pass; 3 outer plus 2 inner make 5 and fail.
    EXPECT_NO_THROW(decodeVariant(encodeVariant(Variant::array({Variant::array({1, 2}), 3})), limits));
    EXPECT_THROW(decodeVariant(encodeVariant(Variant::array({Variant::array({1, 2}), 3, 4})), limits), VariantError);

    limits = {};
    limits.maxBytes = 16;
    // Seventeen characters need more than 16 bytes whatever the encoding, so the input is refused.
    EXPECT_THROW(decodeVariant(encodeVariant(Variant(QStringLiteral("seventeen chars!!"))), limits), VariantError);
}

TEST(VariantStream, RandomCorruptionNeverCrashes)
{
    const QByteArray valid = encodeVariant(sampleNested());
    QRandomGenerator random(42);  // fixed seed: a failure is reproducible
    int decoded = 0, rejected = 0;
    // Each of the 3000 copies has 1 to 4 bytes overwritten at random; every decode must either
    // return or throw VariantError, since any other exception or a crash ends the test. At least
    // one rejection shows that the corruption reached the checks.
    for (int round = 0; round < 3000; ++round) {
        QByteArray data = valid;
        const int flips = 1 + random.bounded(4);
        for (int i = 0; i < flips; ++i) data[random.bounded(int(data.size()))] = char(random.bounded(256));
        try {
            decodeVariant(data);
            ++decoded;
        } catch (const VariantError&) {
            ++rejected;
        }
    }
    EXPECT_EQ(decoded + rejected, 3000);
    EXPECT_GT(rejected, 0);
}

TEST(VariantStream, ReaderAndWriterShareFieldsForMessages)
{
    // Integers, a text, raw bytes and a whole Variant go into one buffer and must be read back in
    // the order written; expectEnd then confirms that nothing is left over.
    VariantWriter writer;
    writer.writeUInt8(7);
    writer.writeInt32(-5);
    writer.writeString(QStringLiteral("Connect"));
    writer.writeBytes(QByteArray("\x00\x01", 2));
    writer.writeVariant(Variant(2.5));

    VariantReader reader(writer.take());
    EXPECT_EQ(reader.readUInt8(), 7);
    EXPECT_EQ(reader.readInt32(), -5);
    EXPECT_EQ(reader.readString(), QStringLiteral("Connect"));
    EXPECT_EQ(reader.readBytes(), QByteArray("\x00\x01", 2));
    EXPECT_EQ(reader.readVariant(), Variant(2.5));
    EXPECT_NO_THROW(reader.expectEnd());
}
