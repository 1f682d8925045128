// The shipped language packages: every one parses, the Traditional-Chinese
// and English sets carry the same assignments, and the screen's package
// translates the entry page it was written for.

#include "controls/DBLabel.h"
#include "controls/QrxEdit.h"
#include "controls/QxDBRadioGroup.h"
#include "lang/LangPackage.h"
#include "lang/LangReader.h"
#include "module/Kpvi42Page.h"
#include "module/Memo.h"
#include "platform/core/Component.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/widgets/DBComboBox.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QSet>

namespace {

// The folder comes from QX_TEST_SOURCE_DIR. If that variable is unset, the path starts at
// "/resources" and no packages are found.
QString packageFolder(const QString& language)
{
    return qEnvironmentVariable("QX_TEST_SOURCE_DIR") + QStringLiteral("/resources/lang/MultiLanguage/") + language;
}

QStringList packageNames(const QString& language)
{
    // Only *.Lng files are listed, sorted by name, so the two languages can be compared as ordered
    // lists.
    return QDir(packageFolder(language)).entryList({QStringLiteral("*.Lng")}, QDir::Files, QDir::Name);
}

// "element.attribute" for every assignment of a package.
QSet<QString> assignments(const QString& language, const QString& package)
{
    // Only the root element and its direct children are read, and attribute values are ignored.
    // The comparison is therefore of which properties each package sets, not of their translated
    // texts.
    pugi::xml_document document;
    LoadPackageFile(document, packageFolder(language) + QLatin1Char('/') + package);
    QSet<QString> result;
    const auto collect = [&](pugi::xml_node node) {
        for (pugi::xml_attribute a : node.attributes())
            result.insert(QString::fromUtf8(node.name()) + QLatin1Char('.') + QString::fromUtf8(a.name()));
    };
    collect(document.document_element());
    for (pugi::xml_node node : document.document_element().children()) collect(node);
    return result;
}

TEST(LanguagePackages, BothLanguagesShipTheSamePackagesWithTheSameAssignments)
{
    const QStringList cht = packageNames(QStringLiteral("CHT"));
    // Stops here on an empty or missing folder, which would otherwise pass the list and set
    // comparisons trivially.
    ASSERT_FALSE(cht.isEmpty()) << packageFolder("CHT").toStdString();
    EXPECT_EQ(packageNames(QStringLiteral("ENG")), cht);
    // These four packages must be among those shipped.
    for (const QString& package : {QStringLiteral("TfrmKpvi42.Lng"), QStringLiteral("TfrmBase.Lng"),
                                   QStringLiteral("TfrmSingle.Lng"), QStringLiteral("TdmKpvi42.Lng")})
        EXPECT_TRUE(cht.contains(package)) << package.toStdString();
    for (const QString& package : cht) {
        SCOPED_TRACE(package.toStdString());
        const QSet<QString> chtAssignments = assignments(QStringLiteral("CHT"), package);
        EXPECT_FALSE(chtAssignments.isEmpty());
        EXPECT_EQ(assignments(QStringLiteral("ENG"), package), chtAssignments);
    }
}

class ScreenPackage : public ::testing::Test {
protected:
    qx::ClientDataSet dataSet{nullptr, "cdsMain"};
    qx::DataSource dsMain{nullptr, "dsMain"};
    QWidget form;
    TKpvi42EntryPage page;

    // Every field is a 20-character string. All three builders run against the form, so every
    // component the screen's package addresses exists. The head page is named and given the form
    // as owner, while the browse page is neither.
    void SetUp() override
    {
        for (const char* name :
             {"MB002", "MB002C", "MB003", "MB003C", "MB048", "MB021", "MB006", "MB006C", "MB007", "MB007C", "MB008",
              "MB008C", "MB009", "MB009C", "MB012", "MB012C", "MB018", "MB022", "MB019"})
            dataSet.addField(QLatin1String(name), qx::FieldType::String, 20);
        dataSet.createDataSet();
        dsMain.setDataSet(&dataSet);
        auto* tbsHead1 = new QWidget(&form);
        tbsHead1->setObjectName(QStringLiteral("tbsHead1"));
        qx::setOwner(tbsHead1, &form);
        auto* tbsBrowse = new QWidget(&form);
        page = BuildKpvi42EntryPage(tbsHead1, &dsMain, &form);
        BuildKpvi42GridCombo(tbsBrowse, &dsMain, &form);
        BuildKpvi42SourceCaptions(&form);
    }

    void translate(const QString& language)
    {
        pugi::xml_document document;
        LoadPackageFile(document, packageFolder(language) + QStringLiteral("/TfrmKpvi42.Lng"));
        // Applies the loaded package's assignments to the components found under the form.
        TLangReader(document).Read(&form);
    }
};

TEST_F(ScreenPackage, NamesOnlyComponentsTheScreenHas)
{
    pugi::xml_document document;
    LoadPackageFile(document, packageFolder(QStringLiteral("ENG")) + QStringLiteral("/TfrmKpvi42.Lng"));
    // Every direct child of the package's root must name a component reachable from the form, so
    // renaming a control breaks this check.
    for (pugi::xml_node node : document.document_element().children())
        EXPECT_NE(qx::findComponent(&form, QString::fromUtf8(node.name())), nullptr) << node.name();
}

TEST_F(ScreenPackage, EnglishPackageTranslatesTheEntryPage)
{
    translate(QStringLiteral("ENG"));
    EXPECT_EQ(page.edMB002->Caption(), QStringLiteral("Doc. type"));
    EXPECT_EQ(page.edMB002->property("Hint").toString(), QStringLiteral("[F2] Look up document types"));
    EXPECT_EQ(page.edMB006->ButtonHint(), QStringLiteral("Look up accounts"));
    // Only the item captions are translated.
    EXPECT_EQ(page.rgMB048->Items(), (QStringList{QStringLiteral("Per doc."), QStringLiteral("Summary")}));
    // The values stay the stored codes.
    EXPECT_EQ(page.rgMB048->Values(), (QStringList{"1", "2"}));
    EXPECT_EQ(page.Memo1->Line(1), QStringLiteral("Debit (WIP material)"));
    auto* memolng = qobject_cast<TMemo*>(qx::findComponent(&form, QStringLiteral("memolng")));
    ASSERT_EQ(memolng->Lines().size(), 7);
    EXPECT_EQ(memolng->Line(4), QStringLiteral("Supplier short name"));

    auto* combo = qobject_cast<qx::DBComboBox*>(qx::findComponent(&form, QStringLiteral("cboMB048G")));
    // The item text is rebuilt from the stored code and the translated caption.
    EXPECT_EQ(combo->ItemText(1), QStringLiteral("2:Summary"));
    EXPECT_EQ(combo->ItemValue(1), QStringLiteral("2"));

    // The caption that follows MA006 comes from the translated memo.
    ApplyDebitAccountLayout(page, DebitAccountLayoutFor(QString()));
    EXPECT_EQ(page.edMB006->Caption(), QStringLiteral("Debit (WIP material)"));
}

TEST_F(ScreenPackage, TraditionalPackageTranslatesTheEntryPage)
{
    translate(QStringLiteral("CHT"));
    EXPECT_EQ(page.edMB003->Caption(), QStringLiteral("憑證單別"));
    EXPECT_EQ(page.edMB019->Caption(), QStringLiteral("備註"));
    ApplyDebitAccountLayout(page, DebitAccountLayoutFor(QStringLiteral("N")));
    EXPECT_EQ(page.edMB006->Caption(), QStringLiteral("借方會計科目(在產品)"));
}

}  // namespace
