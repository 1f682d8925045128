// The user settings document: loading, single setting queries and the
// required-field query.

#include "settings/MT_Doc.h"

#include "platform/core/Component.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

#include <gtest/gtest.h>

#include <QObject>

#include <stdexcept>

// A component with one property of each kind a setting can address.
class FakeEdit : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Visible MEMBER visible)
    Q_PROPERTY(int Width MEMBER width)
    Q_PROPERTY(QString Caption MEMBER caption)
public:
    // Names the object and registers its owner, so ApplyToForm in the tests below can reach this
    // edit by the ID of a Component element.
    FakeEdit(QObject* owner, const QString& name)
    {
        setObjectName(name);
        qx::setOwner(this, owner);
    }
    // These fields back the MEMBER properties, so a setting named Visible, Width or Caption writes
    // straight into them; the starting values let a test see whether a setting changed anything.
    bool visible = true;
    int width = 0;
    QString caption;
};

namespace {

// Two of the three Required values are -1 and one is 0, which gives the required-field query
// something to leave out; the ID with an apostrophe checks that a quote in an ID is still matched;
// grdDetail holds field settings outside Components.
const char* const kDocument =
    "<?xml version=\"1.0\" encoding=\"GB2312\"?>"
    "<MT_User CompanyID=\"DEMO\" ProgID=\"KPVI42\"><Components>"
    "<Component ID=\"edMB003\"><Required>-1</Required><DataSource>ACTMA</DataSource></Component>"
    "<Component ID=\"edMB004\"><Required>0</Required></Component>"
    "<Component ID=\"edMB006\"><Required>-1</Required></Component>"
    "<Component ID=\"it's\"><Caption>引号</Caption></Component>"
    "</Components>"
    "<grdDetail><Field ID=\"MC002\"><Index>02</Index><DisplayLabel>科目</DisplayLabel></Field></grdDetail>"
    "</MT_User>";

// A default document still has an MT_User root with a Components element, and a selection over the
// empty Components gives an empty string rather than failing.
TEST(MtDocTest, EmptyDocumentHasItsComponentsElement)
{
    TMT_Doc doc;
    EXPECT_STREQ(doc.Root().name(), "MT_User");
    EXPECT_TRUE(doc.Components());
    EXPECT_TRUE(TMT_Doc::EmptyDocumentText().contains("<!-- TessarERP用户设置 -->"));
    EXPECT_EQ(doc.SelectIDs("Components/*"), "");
}

// When Components is missing, loading adds it directly under the root and keeps the root's
// attributes.
TEST(MtDocTest, DocumentWithoutComponentsGetsOneOnLoading)
{
    TMT_Doc doc("<MT_User CompanyID=\"A\" ProgID=\"B\"><grdDetail/></MT_User>");
    ASSERT_TRUE(doc.Components());
    EXPECT_EQ(doc.Components().parent(), doc.Root());
    EXPECT_STREQ(doc.Root().attribute("CompanyID").value(), "A");
}

// Both an unclosed element and an empty text make the constructor throw std::runtime_error.
TEST(MtDocTest, UnreadableTextRaises)
{
    EXPECT_THROW(TMT_Doc("<MT_User><Components>"), std::runtime_error);
    EXPECT_THROW(TMT_Doc(""), std::runtime_error);
}

// A missing setting, a missing component or field and a missing grid section all read as an empty
// string.
TEST(MtDocTest, SettingsAreReadByComponentAndField)
{
    TMT_Doc doc(QString::fromUtf8(kDocument));
    struct Case {
        QString id, name, expected;
    };
    const Case cases[] = {
        {"edMB003", "DataSource", "ACTMA"},
        {"edMB003", "RefFileID", ""},
        {"edMB999", "DataSource", ""},
        {"it's", "Caption", "引号"},
    };
    // Each failure prints its ID, because every case shares this one assertion.
    for (const Case& c : cases) EXPECT_EQ(doc.ComponentSetting(c.id, c.name), c.expected) << c.id.toStdString();
    EXPECT_EQ(doc.FieldSetting("grdDetail", "MC002", "DisplayLabel"), "科目");
    EXPECT_EQ(doc.FieldSetting("grdDetail", "MC003", "DisplayLabel"), "");
    EXPECT_EQ(doc.FieldSetting("grdOther", "MC002", "Index"), "");
}

TEST(MtDocTest, RequiredFieldsAreSelectedByTheirShortIDs)
{
    TMT_Doc doc(QString::fromUtf8(kDocument));
    // Matched IDs are joined with commas and lose their first two characters: edMB003 and edMB006
    // give MB003,MB006, and edMB004 (Required 0) is left out.
    EXPECT_EQ(doc.SelectIDs("Components/*[Required='-1']"), "MB003,MB006");
}

// DCVisible false hides a component, while an empty DCVisible shows one that was hidden.
// DisplayLabel lands on Caption. An unknown setting name and a component the form lacks are passed
// over without an error.
TEST(MtDocApplyTest, SettingsReachTheNamedComponentsAndTheForm)
{
    QObject form;
    form.setObjectName("frmKPVI42");
    auto* hidden = new FakeEdit(&form, "edHidden");
    auto* shown = new FakeEdit(&form, "edShown");
    shown->visible = false;
    auto* labelled = new FakeEdit(&form, "edLabel");
    TMT_Doc doc(
        QString::fromUtf8("<MT_User><Components>"
                          "<Component ID=\"edHidden\"><DCVisible>false</DCVisible><Width>120</Width></Component>"
                          "<Component ID=\"edShown\"><DCVisible></DCVisible></Component>"
                          "<Component ID=\"edLabel\"><DisplayLabel>摘要</DisplayLabel><Unknown>x</Unknown></Component>"
                          "<Component ID=\"edMissing\"><Width>5</Width></Component>"
                          "</Components></MT_User>"));
    // The identity converter passes every text through unchanged, so values are compared exactly
    // as written.
    doc.ApplyToForm(&form, [](const QString& text) { return text; });
    EXPECT_FALSE(hidden->visible);
    EXPECT_EQ(hidden->width, 120);
    EXPECT_TRUE(shown->visible);
    EXPECT_EQ(labelled->caption, "摘要");
}

// N, false and 0 turn a switch off; Y, TRUE, 1 and the empty value turn it on. Text that is no
// number, written to a number property, throws std::invalid_argument.
TEST(MtDocApplyTest, SwitchValuesAndNumbers)
{
    QObject form;
    auto* edit = new FakeEdit(&form, "ed");
    struct Case {
        const char* value;
        bool visible;
    };
    const Case cases[] = {{"N", false},   {"false", false}, {"0", false}, {"Y", true},
                          {"TRUE", true}, {"1", true},      {"", true}};
    for (const Case& c : cases) {
        // Each case starts from the opposite value, so a setting that did nothing would fail.
        edit->visible = !c.visible;
        ApplyComponentSetting(edit, "Visible", c.value);
        EXPECT_EQ(edit->visible, c.visible) << c.value;
    }
    EXPECT_THROW(ApplyComponentSetting(edit, "Width", "wide"), std::invalid_argument);
}

// GridOver hands ApplyToGrid the data set whose fields it reorders and labels.
struct GridOver : TMT_GridSource {
    qx::ClientDataSet* dataSet;
    qx::ClientDataSet* GridDataSet() const override { return dataSet; }
};

// Lists the field names in the data set's current order.
QStringList fieldOrder(const qx::ClientDataSet& dataSet)
{
    QStringList names;
    for (qx::Field* field : dataSet.fields()) names << field->fieldName();
    return names;
}

TEST(MtDocApplyTest, GridColumnsAreOrderedByIndexAsText)
{
    qx::ClientDataSet dataSet;
    for (const char* name : {"A", "B", "C", "D"}) dataSet.addField(name, qx::FieldType::String, 10);
    TMT_Doc doc(
        QString::fromUtf8("<MT_User><Components/><grdDetail>"
                          "<Field ID=\"A\"><Index>9</Index></Field>"
                          "<Field ID=\"C\"><Index>10</Index><DisplayLabel>丙</DisplayLabel></Field>"
                          "</grdDetail></MT_User>"));
    GridOver grid;
    grid.dataSet = &dataSet;
    doc.ApplyToGrid(grid, "grdOther");  // no such section: nothing changes
    EXPECT_EQ(fieldOrder(dataSet), QStringList({"A", "B", "C", "D"}));
    doc.ApplyToGrid(grid, "grdDetail");
    // "10" sorts before "9": C is moved to the end first, then A after it
    // (both positions lie past the end). Numeric order would end "A", "C".
    EXPECT_EQ(fieldOrder(dataSet), QStringList({"B", "D", "C", "A"}));
    // DisplayLabel is stored as a dynamic property on the field object.
    EXPECT_EQ(dataSet.fieldByName("C")->property("DisplayLabel").toString(), "丙");
}

}  // namespace

#include "MtDocTest.moc"
