// The user settings document on a widget tree: controls moved onto the head,
// the foot or a page, a user-defined-field combo box's items, and the
// user's default values of a new record.

#include "settings/MT_Doc.h"

#include "platform/GuiTestApp.h"
#include "platform/core/Component.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBComboBox.h"

#include <gtest/gtest.h>

#include <QTabWidget>
#include <QWidget>

namespace {

QString doc(const QString& components)
{
    return QStringLiteral("<MT_User CompanyID=\"DEMO\" ProgID=\"KPVI42\"><Components>") + components +
           QStringLiteral("</Components></MT_User>");
}

QString parentSetting(const QString& id, const QString& value)
{
    return QStringLiteral("<Component ID=\"%1\"><Parent>%2</Parent></Component>").arg(id, value);
}

// A form with a head and a foot panel, a page control "pgHead" of two
// pages and an edit on the form's client area.
class PlacementForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.setObjectName("frmTest");
        pnlHead = own(new QWidget(&form), "pnlHead");
        pnlFoot = own(new QWidget(&form), "pnlFoot");
        pgHead = own(new QTabWidget(&form), "pgHead");
        tbsMain = own(new QWidget, "tbsMain");
        tbsOther = own(new QWidget, "tbsOther");
        pgHead->addTab(tbsMain, "主要");
        pgHead->addTab(tbsOther, "Other");
        edit = own(new QWidget(&form), "edMB003");
        edit->setGeometry(12, 34, 50, 20);
    }
    template <class T>
    T* own(T* widget, const char* name)
    {
        widget->setObjectName(name);
        qx::setOwner(widget, &form);
        return widget;
    }

    const bool appReady = (ensureGuiTestApp(), true);  // before the first widget
    QWidget form;
    QWidget* pnlHead = nullptr;
    QWidget* pnlFoot = nullptr;
    QTabWidget* pgHead = nullptr;
    QWidget* tbsMain = nullptr;
    QWidget* tbsOther = nullptr;
    QWidget* edit = nullptr;
};

TEST_F(PlacementForm, ParentMovesTheControlByWordPageNameOrCaption)
{
    struct Case {
        const char* value;
        const char* parent;  // the form's component the control lands on
    };
    const Case cases[] = {
        {"单头", "pnlHead"},      {"Header", "pnlHead"}, {"单尾", "pnlFoot"},   {"Tail", "pnlFoot"},
        {"tbsOther", "tbsOther"}, {"主要", "tbsMain"},   {"header", "frmTest"},  // the words are compared exactly
        {"Nowhere", "frmTest"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        edit->setParent(&form);
        edit->setGeometry(12, 34, 50, 20);
        edit->setVisible(true);
        TMT_Doc(doc(parentSetting("edMB003", QString::fromUtf8(c.value)))).ApplyToForm(&form);
        EXPECT_EQ(edit->parentWidget()->objectName(), c.parent);
        EXPECT_FALSE(edit->isHidden()) << "a moved control still shows";
        EXPECT_EQ(edit->pos(), QPoint(12, 34));
    }
}

TEST_F(PlacementForm, ParentWordsAreComparedAfterTheDisplayConversion)
{
    // A converter to traditional characters: the document's "單頭" is the
    // converted "单头", so the control goes onto the head.
    const auto toTraditional = [](const QString& text) {
        QString converted = text;
        return converted.replace(QStringLiteral("单头"), QStringLiteral("單頭"));
    };
    TMT_Doc(doc(parentSetting("edMB003", QStringLiteral("單頭")))).ApplyToForm(&form, toTraditional);
    EXPECT_EQ(edit->parentWidget(), pnlHead);
}

TEST_F(PlacementForm, ParentKeepsAHiddenControlHiddenAndNeedsThePanels)
{
    edit->setVisible(false);
    TMT_Doc(doc(parentSetting("edMB003", "Tail"))).ApplyToForm(&form);
    EXPECT_EQ(edit->parentWidget(), pnlFoot);
    EXPECT_TRUE(edit->isHidden());

    // A form without a foot panel leaves the control where it is.
    edit->setParent(&form);
    qx::freeComponent(pnlFoot);
    pnlFoot = nullptr;
    TMT_Doc(doc(parentSetting("edMB003", "Tail"))).ApplyToForm(&form);
    EXPECT_EQ(edit->parentWidget(), &form);
}

TEST_F(PlacementForm, ItemsFillOnlyUserDefinedFieldComboBoxes)
{
    auto* udf = own(new qx::DBComboBox(&form), "cbUDF01");
    auto* plain = own(new qx::DBComboBox(&form), "cbMB020");
    udf->SetItems({"old"});
    plain->SetItems({"kept"});
    // &#13;&#10; survives the parser's line-end normalisation as a real CR LF.
    TMT_Doc(doc("<Component ID=\"cbUDF01\"><Items>男&#13;&#10;M\n女&#13;&#10;F\n</Items></Component>"
                "<Component ID=\"cbMB020\"><Items>A\nB</Items></Component>"))
        .ApplyToForm(&form);
    EXPECT_EQ(udf->Items(), QStringList({"男\tM", "女\tF"}));
    EXPECT_EQ(plain->Items(), QStringList({"kept"}));
}

// A data set with a code field and a read-only name field, open, appending.
class DefaultsForm : public PlacementForm {
protected:
    void SetUp() override
    {
        PlacementForm::SetUp();
        code = data.addField("MB002", qx::FieldType::String, 10);
        name = data.addField("MB003", qx::FieldType::String, 10);
        count = data.addField("MB004", qx::FieldType::Integer);
        name->setReadOnly(true);
        source.setDataSet(&data);
        for (const char* field : {"MB002", "MB003", "MB004"}) {
            auto* combo = own(new qx::DBComboBox(&form), qPrintable(QStringLiteral("cb") + field));
            combo->SetDataSource(&source);
            combo->SetDataField(field);
        }
        data.createDataSet();
        data.append();
    }
    qx::ClientDataSet data;
    qx::DataSource source;
    qx::Field* code = nullptr;
    qx::Field* name = nullptr;
    qx::Field* count = nullptr;
};

TEST_F(DefaultsForm, DefaultTextOfBoundComboBoxesFillsTheNewRecord)
{
    TMT_Doc(doc("<Component ID=\"cbMB002\"><defaultText>A01</defaultText><Caption>x</Caption></Component>"
                "<Component ID=\"cbMB003\"><DEFAULTTEXT>名称</DEFAULTTEXT></Component>"
                "<Component ID=\"cbMB004\"><DEFAULTTEXT>many</DEFAULTTEXT></Component>"
                "<Component ID=\"edMB003\"><DEFAULTTEXT>not a combo</DEFAULTTEXT></Component>"
                "<Component ID=\"cbGone\"><DEFAULTTEXT>nobody</DEFAULTTEXT></Component>"))
        .ApplyDefaults(&form);
    EXPECT_EQ(code->asString(), "A01");
    EXPECT_EQ(name->asString(), "名称") << "read-only fields take their default too";
    EXPECT_TRUE(name->isReadOnly()) << "and stay read-only";
    EXPECT_TRUE(count->isNull()) << "a default the field refuses is left out";
}

TEST_F(DefaultsForm, DefaultsGoOnlyToTheDataSetAskedFor)
{
    qx::ClientDataSet other;
    qx::Field* otherCode = other.addField("MB002", qx::FieldType::String, 10);
    qx::DataSource otherSource;
    otherSource.setDataSet(&other);
    auto* otherCombo = own(new qx::DBComboBox(&form), "cbOther");
    otherCombo->SetDataSource(&otherSource);
    otherCombo->SetDataField("MB002");
    other.createDataSet();
    other.append();
    const TMT_Doc settings(
        doc("<Component ID=\"cbMB002\"><DEFAULTTEXT>A01</DEFAULTTEXT></Component>"
            "<Component ID=\"cbOther\"><DEFAULTTEXT>B02</DEFAULTTEXT></Component>"));
    settings.ApplyDefaults(&form, &data);
    EXPECT_EQ(code->asString(), "A01");
    EXPECT_TRUE(otherCode->isNull());
    delete otherCombo;
}

}  // namespace
