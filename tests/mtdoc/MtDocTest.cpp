// The user settings document: loading, single setting queries and the
// required-field query.

#include "settings/MT_Doc.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Three components carry Required flags, one has an ID containing a quote character, and one grid
// field is defined; the -1 and 0 values let the required-field query tell a set flag from a
// present one.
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

TEST(MtDocTest, EmptyDocumentHasItsComponentsElement)
{
    // A default-constructed document already has its root and a Components element, so queries on
    // it find nothing instead of failing.
    TMT_Doc doc;
    EXPECT_STREQ(doc.Root().name(), "MT_User");
    EXPECT_TRUE(doc.Components());
    EXPECT_TRUE(TMT_Doc::EmptyDocumentText().contains("<!-- TessarERP用户设置 -->"));
    EXPECT_EQ(doc.SelectIDs("Components/*"), "");
}

TEST(MtDocTest, DocumentWithoutComponentsGetsOneOnLoading)
{
    TMT_Doc doc("<MT_User CompanyID=\"A\" ProgID=\"B\"><grdDetail/></MT_User>");
    ASSERT_TRUE(doc.Components());
    EXPECT_EQ(doc.Components().parent(), doc.Root());
    EXPECT_STREQ(doc.Root().attribute("CompanyID").value(), "A");
}

TEST(MtDocTest, UnreadableTextRaises)
{
    // Both an unclosed element and empty text throw std::runtime_error from the constructor rather
    // than yielding an empty document.
    EXPECT_THROW(TMT_Doc("<MT_User><Components>"), std::runtime_error);
    EXPECT_THROW(TMT_Doc(""), std::runtime_error);
}

TEST(MtDocTest, SettingsAreReadByComponentAndField)
{
    TMT_Doc doc(QString::fromUtf8(kDocument));
    struct Case { QString id, name, expected; };
    const Case cases[] = {
        {"edMB003", "DataSource", "ACTMA"},
        {"edMB003", "RefFileID", ""},
        {"edMB999", "DataSource", ""},
        {"it's", "Caption", "引号"},
    };
    // A missing component, a missing setting under a present component, and a missing field or
    // grid all read as empty strings; the ID with a quote character is still found.
    for (const Case& c : cases)
        EXPECT_EQ(doc.ComponentSetting(c.id, c.name), c.expected) << c.id.toStdString();
    EXPECT_EQ(doc.FieldSetting("grdDetail", "MC002", "DisplayLabel"), "科目");
    EXPECT_EQ(doc.FieldSetting("grdDetail", "MC003", "DisplayLabel"), "");
    EXPECT_EQ(doc.FieldSetting("grdOther", "MC002", "Index"), "");
}

TEST(MtDocTest, RequiredFieldsAreSelectedByTheirShortIDs)
{
    TMT_Doc doc(QString::fromUtf8(kDocument));
    // Only components whose Required is -1 match; their IDs are joined with commas in the order
    // they appear, each with its first two characters dropped (edMB003 gives MB003).
    EXPECT_EQ(doc.SelectIDs("Components/*[Required='-1']"), "MB003,MB006");
}

} // namespace
