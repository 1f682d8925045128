/*
 * Checks the small Variant helpers and the conversion of texts between Unicode and code-page
 * bytes, both directly and through nested and two-dimensional arrays. It also checks that a
 * failing conversion is logged and leaves the value as it was. The byte constants fix the expected
 * encodings, and gb wraps bytes as a code-page 936 text variant, the form VarToCodePage is
 * expected to produce.
 */
#include "lib/Variants.h"

#include "lib/AlertLog.h"
#include "lib/TempInstallation.h"
#include "platform/core/CodePage.h"

#include <gtest/gtest.h>
#include <stdexcept>

using qx::CodePageText;
using qx::Variant;
using qx::VariantArray;
using qx::VarType;

namespace {

const QByteArray kGbAccounting("\xbb\xe1\xbc\xc6", 4);    // 会计 in code page 936
const QByteArray kGbSubject("\xbf\xc6\xc4\xbf", 4);       // 科目
const QByteArray kBig5Accounting("\xb7\x7c\xad\x70", 4);  // 會計 in code page 950

Variant gb(const QByteArray& bytes)
{
    return Variant::fromCodePage(bytes, 936);
}

TEST(Variants, SmallHelpers)
{
    EXPECT_EQ(VarIIf(true, Variant(1), Variant("x")), Variant(1));
    EXPECT_EQ(VarIIf(false, Variant(1), Variant("x")), Variant("x"));
    // Only the empty and the null variant count; an empty string and zero do not.
    EXPECT_TRUE(VarIsEmptyOrNull(Variant()));
    EXPECT_TRUE(VarIsEmptyOrNull(Variant::null()));
    EXPECT_FALSE(VarIsEmptyOrNull(Variant("")));
    EXPECT_FALSE(VarIsEmptyOrNull(Variant(0)));
}

TEST(Variants, TextsBetweenUnicodeAndCodePages)
{
    EXPECT_EQ(WideToCodePage("会计", 936), kGbAccounting);
    EXPECT_EQ(WideToCodePage("會計", 950), kBig5Accounting);
    EXPECT_EQ(CodePageToWide(kBig5Accounting, 950), "會計");
    EXPECT_EQ(WideToCodePage("", 936), QByteArray());
    EXPECT_EQ(CodePageToWide(QByteArray(), 936), QString());
}

TEST(Variants, PlainValuesConvertDirectlyOrStayAsTheyAre)
{
    EXPECT_EQ(VarToCodePage(Variant("会计"), 936), gb(kGbAccounting));
    EXPECT_EQ(VarFromCodePage(gb(kGbAccounting), 936), Variant("会计"));
    // A text of another code page is re-encoded into the wanted one (code
    // page 936 holds the traditional characters too).
    const Variant reencoded = VarToCodePage(Variant::fromCodePage(kBig5Accounting, 950), 936);
    // The re-encoded value carries code page 936 and reads back as the same traditional
    // characters.
    EXPECT_EQ(reencoded.codePageText().codePage, 936);
    EXPECT_EQ(reencoded.codePageText().bytes, QByteArray("\x95\xfe\xd3\x8b", 4));
    EXPECT_EQ(VarFromCodePage(reencoded, 936), Variant("會計"));

    // Numbers, floats, booleans, dates, empty and null pass both ways unchanged, and
    // VarFromCodePage also leaves an already-Unicode string alone.
    const Variant unchanged[] = {Variant(),    Variant::null(), Variant(42),
                                 Variant(2.5), Variant(true),   Variant::fromDate(46363)};
    for (const Variant& v : unchanged) {
        EXPECT_EQ(VarToCodePage(v, 936), v) << v.typeName().toStdString();
        EXPECT_EQ(VarFromCodePage(v, 936), v) << v.typeName().toStdString();
    }
    EXPECT_EQ(VarFromCodePage(Variant("会计"), 936), Variant("会计"));
}

TEST(Variants, NestedOneDimensionalArraysAreConvertedThroughout)
{
    const Variant unicode = Variant::array({
        Variant("会计"),
        Variant(7),
        Variant::null(),
        Variant::array({Variant("科目"), Variant::array({Variant("会计")}), Variant(1.5)}),
    });
    const Variant bytes = Variant::array({
        gb(kGbAccounting),
        Variant(7),
        Variant::null(),
        Variant::array({gb(kGbSubject), Variant::array({gb(kGbAccounting)}), Variant(1.5)}),
    });
    // Arrays are converted element by element at every depth, and non-text elements such as 7,
    // null and 1.5 keep their places.
    EXPECT_EQ(VarToCodePage(unicode, 936), bytes);
    EXPECT_EQ(VarFromCodePage(bytes, 936), unicode);

    // Own bounds survive the walk.
    VariantArray shifted(3, 4);
    shifted.at(3) = Variant("会计");
    shifted.at(4) = Variant(1);
    const Variant converted = VarToCodePage(Variant(shifted), 936);
    EXPECT_EQ(converted.toArray().lowBound(), 3);
    EXPECT_EQ(converted[3], gb(kGbAccounting));
}

TEST(Variants, InsideArraysOnlyTheOwnKindOfTextIsConverted)
{
    const Variant mixed = Variant::array({Variant("会计"), gb(kGbSubject)});
    // VarToCodePage converts only Unicode texts and VarFromCodePage only code-page texts, so each
    // call leaves the other kind alone in a mixed array.
    EXPECT_EQ(VarToCodePage(mixed, 936), Variant::array({gb(kGbAccounting), gb(kGbSubject)}));
    EXPECT_EQ(VarFromCodePage(mixed, 936), Variant::array({Variant("会计"), Variant("科目")}));
}

TEST(Variants, TwoDimensionalArraysAreWalkedOverBothDimensions)
{
    const Variant inner = Variant::array({Variant("会计")});
    // The table's bounds are 0..1 and 1..2; every cell is visited, and only the two text cells
    // change.
    VariantArray table(0, 1, 1, 2);
    table.at(0, 1) = Variant("会计");
    table.at(0, 2) = Variant(5);
    table.at(1, 1) = Variant("科目");
    table.at(1, 2) = inner;  // arrays inside a table are not entered

    VariantArray expected = table;
    expected.at(0, 1) = gb(kGbAccounting);
    expected.at(1, 1) = gb(kGbSubject);

    const Variant converted = VarToCodePage(Variant(table), 936);
    EXPECT_EQ(converted, Variant(expected));
    EXPECT_EQ(converted.toArray().at(1, 2), inner);
    EXPECT_EQ(VarFromCodePage(converted, 936), Variant(table));
}

// A conversion that fails is written to the alert log and gives the value
// back unconverted.
TEST(Variants, AFailedConversionIsLoggedAndLeavesTheValue)
{
    // Provides the installation whose alert log files the test reads back after the failing
    // conversions.
    TempInstallation installation;
    qx::CodePageOverride failing;
    failing.toBytes = [](const QString&, QByteArray&) -> bool { throw std::runtime_error("table damaged"); };
    failing.toText = [](const QByteArray&, QString&) -> bool { throw std::runtime_error("table unreadable"); };
    // Both directions of code page 936 now throw. The override is removed right after the two
    // calls, so the checks and later tests use the normal table again.
    qx::installCodePageOverride(936, failing);

    const Variant value = Variant::array({Variant("会计"), Variant(1)});
    const Variant toResult = VarToCodePage(value, 936);
    const Variant bytes = Variant::array({gb(kGbAccounting)});
    const Variant fromResult = VarFromCodePage(bytes, 936);
    qx::removeCodePageOverride(936);

    EXPECT_EQ(toResult, value);
    EXPECT_EQ(fromResult, bytes);
    // The first log file's name starts with the alert prefix, and each exception message is
    // written on its own CRLF-ended entry.
    EXPECT_TRUE(installation.logFiles().value(0).startsWith("Alert_libstrs_"));
    const QString log = installation.logText();
    EXPECT_TRUE(log.contains("] LINE[2735] table damaged\r\n")) << log.toStdString();
    EXPECT_TRUE(log.contains("] LINE[115] table unreadable\r\n")) << log.toStdString();
}

}  // namespace
