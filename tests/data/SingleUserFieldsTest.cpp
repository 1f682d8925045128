// The definitions of computed user-defined fields as the screen holds them:
// read from the rows of the definitions query, their related names resolved
// to fields, the values a formula is sent with and the value taken back.

#include "data/UDFFields.h"
#include "platform/dataset/ClientDataSet.h"

#include <gtest/gtest.h>

namespace {

using qx::Variant;

// Each test starts from a one-row data set whose MB006 holds 500102 and MB019 holds note. Resolved
// related fields can then be compared by pointer and their values read back.
class UserFieldDefinitions : public ::testing::Test {
protected:
    void SetUp() override
    {
        data.addField("MB006", qx::FieldType::String, 20);
        data.addField("MB019", qx::FieldType::String, 40);
        data.createDataSet();
        data.append();
        data.findField("MB006")->setAsString("500102");
        data.findField("MB019")->setAsString("note");
    }

    // Names of the main table resolve to its fields, as the form resolves them.
    qx::Field* resolve(const QString& name)
    {
        // Only names with the six-character prefix KPVMB. resolve. The prefix and the trailing
        // character are cut, so KPVMB.MB006_ looks up MB006. Any other table, such as ACTMA, gives
        // nullptr.
        if (!name.startsWith(QLatin1String("KPVMB."))) return nullptr;
        return data.findField(name.mid(6).chopped(1));
    }

    TUDFFields fromRows(const QList<QStringList>& rows)
    {
        // Passes resolve as the name resolver, so every related name in the rows is matched
        // against this fixture's data set.
        return UDFFieldsFromRows(rows, [this](const QString& name) { return resolve(name); });
    }

    qx::ClientDataSet data;
};

TEST_F(UserFieldDefinitions, RowsGiveDefinitionsWithTheirRelatedFieldsInOrder)
{
    // Each row holds a field name, a formula and related names split by semicolons. The leading
    // space before KPVMB.MB019_ must be trimmed, since that name still resolves. The empty row is
    // dropped, so three rows give two definitions.
    const TUDFFields fields = fromRows({{"UDF01", "f1", "KPVMB.MB006_;ACTMA.MA001_; KPVMB.MB019_"},
                                        {"", "", ""},  // a header without lines
                                        {"UDF51", "f2", ""}});
    ASSERT_EQ(fields.Count(), 2);
    const TUDFField& first = fields.Items(0);
    EXPECT_EQ(first.fieldName, "UDF01");
    EXPECT_EQ(first.formula, "f1");
    ASSERT_EQ(first.relatedFields.Count(), 3);
    EXPECT_EQ(first.relatedFields.Items(0).field, data.findField("MB006"));
    // An unresolved name is kept with its text and a null field, not dropped, so the count stays
    // three and later entries keep their positions.
    EXPECT_EQ(first.relatedFields.Items(1).name, "ACTMA.MA001_");
    EXPECT_EQ(first.relatedFields.Items(1).field, nullptr);
    EXPECT_EQ(first.relatedFields.Items(2).field, data.findField("MB019"));
    // An empty related-names cell gives no related fields.
    EXPECT_EQ(fields.Items(1).relatedFields.Count(), 0);
}

TEST_F(UserFieldDefinitions, OnlyTheDefinitionsReadingAFieldFollowItInTheirOrder)
{
    // The two UDF03 rows stay separate definitions, kept in row order.
    const TUDFFields fields = fromRows({{"UDF03", "second", "KPVMB.MB006_"},
                                        {"UDF02", "other", "ACTMA.MA001_"},
                                        {"UDF03", "third", "KPVMB.MB019_;KPVMB.MB006_"}});
    // RelatedTo keeps the definitions that list the field, in their original order. "other" lists
    // only an unresolved name, so it is left out.
    const TUDFFields related = fields.RelatedTo(data.findField("MB006"));
    ASSERT_EQ(related.Count(), 2);
    EXPECT_EQ(related.Items(0).formula, "second");
    EXPECT_EQ(related.Items(1).formula, "third");
    EXPECT_TRUE(fields.RelatedTo(nullptr).IsEmpty());  // the unresolved name is no field
    // FindByField returns a pointer into the list itself. Here that is the second entry, because
    // in "third" MB006 comes after MB019.
    EXPECT_EQ(fields.Items(2).relatedFields.FindByField(data.findField("MB006")),
              &fields.Items(2).relatedFields.Items(1));
}

TEST_F(UserFieldDefinitions, TheFormulaGoesWithTheRelatedValuesAsTexts)
{
    const TUDFFields fields = fromRows({{"UDF01", "SELECT {0}, {1}, {2}", "KPVMB.MB006_;ACTMA.MA001_;ACTMA.MA002_"}});
    // The values follow the related names in order. MB006 comes from its resolved field as 500102.
    // ACTMA.MA001_ is matched by its full name in the name=value list and gives 1403. ACTMA.MA002_
    // gets an empty text, because "MA002=x" lacks the prefix and the underscore.
    const QStringList values = UDFRelatedValues(fields.Items(0), {"ACTMA.MA001_=1403", "MA002=x"});
    EXPECT_EQ(values, QStringList({"500102", "1403", ""}));
    // The request packs five items: the formula, an empty text, the company code, "N", and the
    // three values as a nested array.
    const QList<Variant> request = UDFRequest(fields.Items(0).formula, "DEMO", values).toArray().toList();
    ASSERT_EQ(request.size(), 5);
    EXPECT_EQ(request[0].toString(), "SELECT {0}, {1}, {2}");
    EXPECT_EQ(request[1].toString(), "");
    EXPECT_EQ(request[2].toString(), "DEMO");
    EXPECT_EQ(request[3].toString(), "N");
    EXPECT_EQ(request[4].toArray().toList().size(), 3);
    EXPECT_EQ(request[4].toArray().toList().value(0).toString(), "500102");
}

TEST(UserFieldAnswers, TheFirstCellOfTheFirstRowIsTheValue)
{
    // The value is taken at the first cell both from a two-dimensional table and from nested
    // arrays: "a" in one case and 7 in the other.
    qx::VariantArray table(0, 1, 0, 1);
    table.at(0, 0) = Variant("a");
    table.at(0, 1) = Variant("b");
    table.at(1, 0) = Variant("c");
    EXPECT_EQ(UDFAnswerValue(Variant(table))->toString(), "a");
    EXPECT_EQ(UDFAnswerValue(Variant::array({Variant::array({Variant(7), Variant(8)})}))->toInt(), 7);
    // An empty array, an empty Variant and a plain text each give no value, not a wrong one.
    EXPECT_FALSE(UDFAnswerValue(Variant::array({})).has_value());
    EXPECT_FALSE(UDFAnswerValue(Variant()).has_value());
    EXPECT_FALSE(UDFAnswerValue(Variant("an error text")).has_value());
}

}  // namespace
