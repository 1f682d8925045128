/*
 * Tests Variant and VariantArray. They cover how an empty value differs from a null one, and
 * conversions between text, integers, floats, booleans and day-count dates. They also cover arrays
 * that keep their declared bounds, arrays with two dimensions or nested arrays, and copies whose
 * changes stay separate. Each test builds values directly and checks either the converted result
 * or a thrown VariantError.
 */
#include "platform/core/Variant.h"

#include <gtest/gtest.h>

using namespace qx;

TEST(Variant, EmptyAndNullStayApart)
{
    Variant empty;
    Variant null = Variant::null();
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.isNull());
    EXPECT_TRUE(null.isNull());
    EXPECT_NE(empty, null);
    EXPECT_EQ(empty.toString(), QString());
    EXPECT_EQ(empty.toInt(), 0);
    // Null refuses conversion with VariantError, while empty converts to an empty string or zero;
    // varToStr is the lenient path and maps null to an empty string.
    EXPECT_THROW(null.toString(), VariantError);
    EXPECT_THROW(null.toInt(), VariantError);
    EXPECT_EQ(varToStr(null), QString());
}

TEST(Variant, ConversionsBetweenTextAndNumbers)
{
    struct Case {
        Variant value;
        QString text;
        double number;
    };
    // The boolean case expects -1 as a number but "True" as text, so true converts to minus one
    // rather than one.
    const Case cases[] = {
        {Variant(42), "42", 42},     {Variant(qint64(5000000000LL)), "5000000000", 5e9},
        {Variant(2.5), "2.5", 2.5},  {Variant(" 17 "), " 17 ", 17},
        {Variant(true), "True", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.toString(), c.text) << c.value.typeName().toStdString();
        EXPECT_DOUBLE_EQ(c.value.toDouble(), c.number) << c.text.toStdString();
    }
    EXPECT_EQ(Variant("12.6").toInt(), 13);
    EXPECT_EQ(Variant(2.5).toInt(), 2);  // half to even, as the platform rounds
    EXPECT_THROW(Variant("abc").toInt(), VariantError);
    // One shifted left by 40 is beyond a 32-bit int, so toInt throws instead of truncating.
    EXPECT_THROW(Variant(qint64(1) << 40).toInt(), VariantError);
    EXPECT_TRUE(Variant("true").toBool());
    EXPECT_FALSE(Variant("0").toBool());
}

TEST(Variant, DatesAreDayCountsFrom1899)
{
    Variant d = Variant::fromDateTime(QDateTime(QDate(2026, 12, 12), QTime(6, 0)));
    // Six o'clock is a quarter of a day, which gives the .25 fraction; the whole part counts days
    // from the day that fromDate(0) maps to.
    EXPECT_DOUBLE_EQ(d.toDate(), 46368.25);
    EXPECT_EQ(d.toDateTime(), QDateTime(QDate(2026, 12, 12), QTime(6, 0)));
    EXPECT_EQ(Variant::fromDate(0).toDateTime().date(), QDate(1899, 12, 30));
    // A whole-day value converts to text as year/month/day with slashes and no time part.
    EXPECT_EQ(Variant::fromDate(46368).toString(), "2026/12/12");
}

TEST(VariantArray, KeepsItsOwnBounds)
{
    VariantArray a(1, 3);
    a.at(1) = "one";
    a.at(3) = 3;
    Variant v(a);
    // Wrapping the array in a Variant keeps the bounds 1..3. Index 0 and index 4 throw, slot 2 was
    // never assigned and reads as empty, and lowBound(2) asks for a second dimension that this
    // array lacks.
    EXPECT_EQ(v.toArray().lowBound(), 1);
    EXPECT_EQ(v.toArray().highBound(), 3);
    EXPECT_EQ(v[1].toString(), "one");
    EXPECT_TRUE(v[2].isEmpty());
    EXPECT_THROW(v[0], VariantError);
    EXPECT_THROW(v[4], VariantError);
    EXPECT_THROW(v.toArray().lowBound(2), VariantError);
}

TEST(VariantArray, TwoDimensionsAndNesting)
{
    // Bounds come in pairs per dimension, here rows 0..1 and columns 0..2, so count(1) is 2 and
    // count(2) is 3. The call at(0) with a single index on this two-dimensional array throws.
    VariantArray grid(0, 1, 0, 2);
    grid.at(1, 2) = "x";
    EXPECT_EQ(grid.count(1), 2);
    EXPECT_EQ(grid.count(2), 3);
    EXPECT_EQ(grid.at(1, 2).toString(), "x");
    EXPECT_THROW(grid.at(2, 0), VariantError);
    EXPECT_THROW(grid.at(0), VariantError);
    // redim(3) makes 3 the upper bound of the last dimension, keeps the existing element at (1, 2)
    // and leaves the new column empty.
    grid.redim(3);
    EXPECT_EQ(grid.at(1, 2).toString(), "x");
    EXPECT_TRUE(grid.at(1, 3).isEmpty());

    Variant nested = Variant::array({"a", Variant::array({1, 2}), Variant::null()});
    EXPECT_EQ(nested[1][1].toInt(), 2);
    EXPECT_TRUE(nested[2].isNull());
}

TEST(VariantArray, CopiesDoNotShareChanges)
{
    Variant a = Variant::array({1, 2});
    Variant b = a;
    // Writing through b leaves a unchanged. Equality compares element values, so setting b[0] back
    // to 1 makes the two equal again.
    b[0] = 10;
    EXPECT_EQ(a[0].toInt(), 1);
    EXPECT_EQ(b[0].toInt(), 10);
    EXPECT_NE(a, b);
    b[0] = 1;
    EXPECT_EQ(a, b);
}
