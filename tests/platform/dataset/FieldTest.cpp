/*
 * Tests Field behaviour on a local dataset: converting text to each field type, refusing bad text
 * or oversized strings while keeping the old value, sizes counted in bytes of the database code
 * page, writing read-only fields, validation and change events, text events, display and edit
 * formats, the edit-mode rule and calculated fields. The fixture declares five fields of different
 * types, creates the dataset and appends a row, so each test starts with a new record open for
 * writing.
 */
#include "platform/core/Abort.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DatabaseError.h"

#include <gtest/gtest.h>

using namespace qx;

namespace {

// A local dataset with one field of each kind the screens use.
class FieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        code = ds.addField("CODE", FieldType::String, 4);
        note = ds.addField("NOTE", FieldType::String, 5);
        qty = ds.addField("QTY", FieldType::Integer);
        price = ds.addField("PRICE", FieldType::Float);
        done = ds.addField("DONE", FieldType::Boolean);
        ds.createDataSet();
        ds.append();
    }
    ClientDataSet ds{nullptr, "cdsTest"};
    Field* code = nullptr;
    Field* note = nullptr;
    Field* qty = nullptr;
    Field* price = nullptr;
    Field* done = nullptr;
};

TEST_F(FieldTest, TextsConvertToTheFieldsType)
{
    struct Case {
        const char* field;
        const char* text;
        Variant stored;
        const char* asString;
    };
    // Integer text may carry a thousands separator and blank text stores null; float text is
    // trimmed, strings keep their spaces, and "Y" or "false" map to booleans.
    const Case cases[] = {
        {"QTY", "1,234", Variant(1234), "1234"},    {"QTY", "  ", Variant::null(), ""},
        {"PRICE", " 12.5 ", Variant(12.5), "12.5"}, {"PRICE", "0.1", Variant(0.1), "0.1"},
        {"DONE", "Y", Variant(true), "True"},       {"DONE", "false", Variant(false), "False"},
        {"CODE", " A1 ", Variant(" A1 "), " A1 "},
    };
    for (const Case& c : cases) {
        Field* f = ds.fieldByName(c.field);
        f->setAsString(QString::fromUtf8(c.text));
        EXPECT_EQ(f->value(), c.stored) << f->fieldName().toStdString() << " <- '" << c.text << "'";
        EXPECT_EQ(f->asString(), QString::fromUtf8(c.asString));
    }
}

TEST_F(FieldTest, UnconvertibleTextIsRefusedAndTheValueKept)
{
    qty->setAsInteger(5);
    // Text that is not a whole number or does not fit the integer range throws and leaves 5; a
    // word that is not a boolean leaves DONE null.
    for (const char* bad : {"abc", "12.5", "9999999999"})
        EXPECT_THROW(qty->setAsString(QString::fromLatin1(bad)), DatabaseError) << bad;
    EXPECT_EQ(qty->asInteger(), 5);
    EXPECT_THROW(done->setAsString("perhaps"), DatabaseError);
    EXPECT_TRUE(done->isNull());
}

TEST_F(FieldTest, StringSizeCountsBytesOfTheDatabaseCodePage)
{
    code->setAsString("ABCD");
    // Each of these characters takes two bytes, so two of them fill CODE's four bytes, and three
    // (six bytes) are refused with a message naming the limit.
    code->setAsString(QStringLiteral("生产"));  // two characters, four bytes
    EXPECT_EQ(code->asString(), QStringLiteral("生产"));
    try {
        code->setAsString(QStringLiteral("生产领"));
        FAIL() << "six bytes were accepted by a four-byte field";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains("at most 4")) << e.message().toStdString();
    }
    EXPECT_EQ(code->asString(), QStringLiteral("生产"));  // nothing lost
}

TEST_F(FieldTest, FitToSizeNeverSplitsADoubleByteCharacter)
{
    // NOTE holds five bytes, and a character that would fit only by half is dropped: "AB生产领" gives
    // AB plus one character, four bytes; plain ASCII text is simply cut at five characters.
    EXPECT_EQ(note->fitToSize(QStringLiteral("生产领料")), QStringLiteral("生产"));  // 5 bytes: 4 + half
    EXPECT_EQ(note->fitToSize(QStringLiteral("AB生产领")), QStringLiteral("AB生"));
    EXPECT_EQ(note->fitToSize(QStringLiteral("ABCDEFG")), QStringLiteral("ABCDE"));
    EXPECT_EQ(note->fitToSize(QStringLiteral("短")), QStringLiteral("短"));
}

TEST_F(FieldTest, ReadOnlyFieldsAreWrittenOnlyTheFrameworkWay)
{
    code->setReadOnly(true);
    EXPECT_THROW(code->setAsString("X"), DatabaseError);
    // Both lifting helpers write despite the read-only flag and set the flag again afterwards.
    setValueLiftingReadOnly(*code, Variant("X"));
    EXPECT_EQ(code->asString(), "X");
    EXPECT_TRUE(code->isReadOnly());
    // The flag comes back also when the assignment fails.
    EXPECT_THROW(setTextLiftingReadOnly(*code, "TOO LONG"), DatabaseError);
    EXPECT_TRUE(code->isReadOnly());
    EXPECT_EQ(code->asString(), "X");
}

TEST_F(FieldTest, ValidateSeesTheNewValueAndAbortKeepsTheOldOne)
{
    QStringList seen;
    qty->setAsInteger(1);
    // OnValidate already sees the new value; Abort throws EAbort, which restores the old value,
    // and OnChange runs only for the accepted 7.
    qty->setOnValidate([&](Field& f) {
        seen << f.asString();
        if (f.asInteger() < 0) Abort();
    });
    int changes = 0;
    qty->setOnChange([&](Field&) { ++changes; });
    qty->setAsInteger(7);
    EXPECT_THROW(qty->setAsInteger(-1), EAbort);
    EXPECT_EQ(seen, QStringList({"7", "-1"}));
    EXPECT_EQ(qty->asInteger(), 7);
    EXPECT_EQ(changes, 1);
}

TEST_F(FieldTest, TextEventsReplaceTheDefaultTexts)
{
    // The display flag lets OnGetText give displayText and text different forms; setText goes
    // through OnSetText, which here upper-cases the value.
    code->setOnGetText([](Field& f, QString& text, bool display) {
        text = (display ? QStringLiteral("[%1]") : QStringLiteral("%1")).arg(f.asString());
    });
    code->setOnSetText([](Field& f, const QString& text) { f.setAsString(text.toUpper()); });
    code->setText("ab");
    EXPECT_EQ(code->asString(), "AB");
    EXPECT_EQ(code->displayText(), "[AB]");
    EXPECT_EQ(code->text(), "AB");
}

TEST_F(FieldTest, NumbersShowDisplayFormatAndEditWithEditFormat)
{
    // text() uses the display format until an edit format is set, and setText parses the formatted
    // display text back, separator included.
    price->setDisplayFormat("#,##0.00");
    price->setAsFloat(1234.5);
    EXPECT_EQ(price->displayText(), "1,234.50");
    EXPECT_EQ(price->text(), "1,234.50");  // no edit format: the display format
    price->setEditFormat("##0.#######");
    EXPECT_EQ(price->text(), "1234.5");
    price->setText(price->displayText());  // what the user sees can be typed back
    EXPECT_DOUBLE_EQ(price->asFloat(), 1234.5);
    price->clear();
    EXPECT_EQ(price->displayText(), "");
}

TEST_F(FieldTest, WritingOutsideEditOrInsertIsRefused)
{
    code->setAsString("A1");
    // Post ends insert state, so a later write throws and the posted value remains.
    ds.post();
    try {
        code->setAsString("B2");
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains("not in edit or insert mode"));
    }
    EXPECT_EQ(code->asString(), "A1");
}

TEST(FieldCalculated, ComputedInCalcStateAndAfterEachChange)
{
    ClientDataSet ds(nullptr, "cdsCalc");
    Field* qty = ds.addField("QTY", FieldType::Integer);
    Field* price = ds.addField("PRICE", FieldType::Float);
    // TOTAL is calculated: OnCalcFields runs in the dsCalcFields state after changes to QTY or
    // PRICE, also during edit, and writing TOTAL directly throws.
    Field* total = ds.addField("TOTAL", FieldType::Float, 0, fkCalculated);
    QList<DataSetState> states;
    ds.setHandler(DataSetEvent::OnCalcFields, [&](ClientDataSet& d) {
        states << d.state();
        d.fieldByName("TOTAL")->setAsFloat(d.fieldByName("QTY")->asInteger() * d.fieldByName("PRICE")->asFloat());
    });
    ds.createDataSet();
    ds.append();
    qty->setAsInteger(3);
    price->setAsFloat(2.5);
    EXPECT_DOUBLE_EQ(total->asFloat(), 7.5);
    ds.post();
    ASSERT_FALSE(states.isEmpty());
    EXPECT_EQ(states.last(), dsCalcFields);
    EXPECT_EQ(ds.state(), dsBrowse);
    ds.edit();
    qty->setAsInteger(4);
    EXPECT_DOUBLE_EQ(total->asFloat(), 10.0);
    EXPECT_THROW(total->setAsFloat(1), DatabaseError);
}

}  // namespace
