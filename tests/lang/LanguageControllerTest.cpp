/*
 * Tests TQxLangController, which opens a language package (XML from a .Lng file or from lines set
 * directly) and, through its Reader, applies element attributes as property values to the form's
 * components found by name. The calls come in order: set the host or the lines, SetActive(true),
 * then Reader().Read(form); Reader throws while the controller is closed. ApplyLanguageChain reads
 * one package per class from LanguageClassChain, most basic first, so a derived class's package
 * overrides its base's. Other tests cover property paths and value parsing, excluded names,
 * events, opening errors and GetLangMsg falling back to a default.
 */
#include "lang/LanguageController.h"

#include "LangTestSupport.h"
#include "TestForm.h"
#include "lang/FontCharset.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The voucher test form: a title label, an OK button inside a panel, a code
// edit, a kind combo box with three items (the second selected), a memo and
// a grid with two columns.
struct VoucherForm {
    // Held in a unique_ptr, so every VoucherForm is a fresh form that is deleted with it, and no
    // case's translation leaks into the next.
    std::unique_ptr<TfrmTestVoucher> form = std::make_unique<TfrmTestVoucher>();
    TTestLabel* lblTitle;
    TTestPanel* pnlButtons;
    TTestButton* btnOK;
    TTestEdit* edtCode;
    TTestButton* btnCodeLookup;
    TTestComboBox* cboKind;
    TTestMemo* moNote;
    TTestGrid* gdHead;

    VoucherForm()
    {
        QWidget* parent = form.get();
        form->setObjectName(QStringLiteral("frmVoucher"));
        form->setWindowTitle(QStringLiteral("凭证类别设置"));
        lblTitle = owned<TTestLabel>(parent, QStringLiteral("lblTitle"), parent);
        pnlButtons = owned<TTestPanel>(parent, QStringLiteral("pnlButtons"), parent);
        // Owned by the panel rather than the form; packages still name it directly, so the reader
        // must look below the form's own components.
        btnOK = owned<TTestButton>(pnlButtons, QStringLiteral("btnOK"), pnlButtons);
        edtCode = owned<TTestEdit>(parent, QStringLiteral("edtCode"), parent);
        // Owned by edtCode but placed on the form; the exclusion test relies on this owner link
        // when it spares edtCode yet still translates this button.
        btnCodeLookup = owned<TTestButton>(edtCode, QStringLiteral("btnCodeLookup"), parent);
        cboKind = owned<TTestComboBox>(parent, QStringLiteral("cboKind"), parent);
        // Three items with the second selected; packages that set Items_N must keep this
        // selection.
        cboKind->SetItems({QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")});
        cboKind->setCurrentIndex(1);
        moNote = owned<TTestMemo>(parent, QStringLiteral("moNote"), parent);
        gdHead = owned<TTestGrid>(parent, QStringLiteral("gdHead"), parent);
        // Two grid columns whose title captions the property path tests reach through
        // Columns.Columns_N.Title.Caption.
        gdHead->Columns()->Add()->Title()->Caption = QStringLiteral("单别");
        gdHead->Columns()->Add()->Title()->Caption = QStringLiteral("单据名称");
    }
};

// An installation folder with language folders for the three languages.
class LanguageInstall {
public:
    LanguageInstall()
    {
        for (const char* code : {"CHS", "CHT", "ENG"})
            QDir(m_folder.path()).mkpath(QStringLiteral("MultiLanguage/") + code);
    }
    // The root ends in a slash and comes paired with the interface code page, which picks the
    // language folder (950 gives CHT in these tests).
    TLangHost host(const QString& uiCodePage) const { return {m_folder.path() + '/', uiCodePage}; }
    void write(const QString& language, const QString& package, const QByteArray& content) const
    {
        QFile file(QStringLiteral("%1/MultiLanguage/%2/%3.Lng").arg(m_folder.path(), language, package));
        // ASSERT_TRUE in a void helper returns only from the helper, so the calling test carries
        // on without the file.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

private:
    QTemporaryDir m_folder;
};

QByteArray utf8(const QString& text)
{
    return text.toUtf8();
}

// SetHost gives the controller the root and code page it builds package file names from, as the
// package name test checks.
std::unique_ptr<TQxLangController> controllerFor(const TLangHost& host)
{
    auto controller = std::make_unique<TQxLangController>();
    controller->SetHost(host);
    return controller;
}

// Opens inline package text and applies it to the form.
void applyText(TQxLangController& controller, QObject* form, const QString& text)
{
    // Inline lines stand in for a file; activation parses them, and only an active controller
    // hands out a reader.
    controller.SetLines({text});
    controller.SetActive(true);
    controller.Reader().Read(form);
}

}  // namespace

TEST(LanguageChain, ListsTheClassesBelowThePlatformMostBasicFirst)
{
    TfrmTestVoucher form;
    // The chain runs from TTestForm down to the form's own class; names in the third argument are
    // dropped, and false keeps only the own class.
    EXPECT_EQ(LanguageClassChain(&form, true), (QStringList{"TTestForm", "TfrmTestBase", "TfrmTestVoucher"}));
    EXPECT_EQ(LanguageClassChain(&form, true, {"TTestForm"}), (QStringList{"TfrmTestBase", "TfrmTestVoucher"}));
    EXPECT_EQ(LanguageClassChain(&form, false), QStringList{"TfrmTestVoucher"});
}

TEST(LanguageChain, TranslatesTheFormClassByClass)
{
    struct Case {
        QString language, uiCodePage;
        QString base, derived;
        QString caption, title, ok, okHint, item3;
    };
    // Each case writes a base and a derived package in one language. The document element's
    // Caption applies to the form itself, Items_3 appends a fourth item after the three existing
    // ones, and the hint comes only from the base package.
    const Case cases[] = {
        {QStringLiteral("CHT"), QStringLiteral("950"),
         QStringLiteral(
             R"(<TfrmTestBase><lblTitle Caption="基礎"/><btnOK Caption="確定" Hint="確定並關閉"/></TfrmTestBase>)"),
         QStringLiteral(
             R"(<TfrmTestVoucher Caption="憑證類別設置"><lblTitle Caption="憑證類別"/><cboKind Items_3="四"/></TfrmTestVoucher>)"),
         QStringLiteral("憑證類別設置"), QStringLiteral("憑證類別"), QStringLiteral("確定"),
         QStringLiteral("確定並關閉"), QStringLiteral("四")},
        {QStringLiteral("ENG"), QStringLiteral("437"),
         QStringLiteral(
             R"(<TfrmTestBase><lblTitle Caption="Base"/><btnOK Caption="OK" Hint="Save and close"/></TfrmTestBase>)"),
         QStringLiteral(
             R"(<TfrmTestVoucher Caption="Voucher Types"><lblTitle Caption="Voucher type"/><cboKind Items_3="Four"/></TfrmTestVoucher>)"),
         QStringLiteral("Voucher Types"), QStringLiteral("Voucher type"), QStringLiteral("OK"),
         QStringLiteral("Save and close"), QStringLiteral("Four")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language.toStdString());
        LanguageInstall install;
        install.write(c.language, QStringLiteral("TfrmTestBase"), utf8(c.base));
        install.write(c.language, QStringLiteral("TfrmTestVoucher"), utf8(c.derived));
        VoucherForm v;
        auto controller = controllerFor(install.host(c.uiCodePage));

        // TfrmTestBase is read first and TfrmTestVoucher last, so lblTitle ends with the derived
        // text and the controller is left named after the form's own class.
        ApplyLanguageChain(*controller, v.form.get(), true);

        EXPECT_EQ(v.form->windowTitle(), c.caption);
        EXPECT_EQ(v.lblTitle->text(), c.title);  // the derived class's package wins
        EXPECT_EQ(v.btnOK->text(), c.ok);        // from the base class's package
        EXPECT_EQ(v.btnOK->toolTip(), c.okHint);
        // The selection stays on index 1 after the item list grows.
        EXPECT_EQ(v.cboKind->Items(), (QStringList{"一", "二", "三", c.item3}));
        EXPECT_EQ(v.cboKind->currentIndex(), 1);
        EXPECT_EQ(controller->LangPackageName(), QStringLiteral("TfrmTestVoucher"));
    }
}

TEST(LanguageChain, OnlyTheOwnClassWithoutTheWholeChain)
{
    LanguageInstall install;
    // The document element's name is not checked; <x> works as well as the class name.
    install.write("CHT", "TfrmTestBase", utf8(R"(<x><btnOK Caption="確定"/></x>)"));
    install.write("CHT", "TfrmTestVoucher", utf8(R"(<x><lblTitle Caption="憑證"/></x>)"));
    VoucherForm v;
    auto controller = controllerFor(install.host("950"));
    // false reads only TfrmTestVoucher.Lng, so the base package's caption for btnOK never arrives.
    ApplyLanguageChain(*controller, v.form.get(), false);
    EXPECT_EQ(v.lblTitle->text(), QStringLiteral("憑證"));
    EXPECT_EQ(v.btnOK->text(), QString());
}

TEST(LanguageChain, AMalformedPackageStopsTheChainAndNamesItself)
{
    LanguageInstall install;
    install.write("CHT", "TfrmTestBase", utf8(R"(<x><btnOK Caption="確定"/></x>)"));
    // The derived package leaves lblTitle unclosed, so it fails to parse after the base package
    // has already been applied.
    install.write("CHT", "TfrmTestVoucher", utf8(R"(<x><lblTitle Caption="憑證"></x>)"));
    VoucherForm v;
    auto controller = controllerFor(install.host("950"));
    try {
        ApplyLanguageChain(*controller, v.form.get(), true);
        FAIL() << "no error raised";
    } catch (const LanguageControllerError& error) {
        // The message names the failing file and includes the parser's reason.
        EXPECT_TRUE(error.message().contains(QStringLiteral("TfrmTestVoucher.Lng"))) << error.message().toStdString();
        EXPECT_FALSE(error.reason().isEmpty());
        EXPECT_TRUE(error.message().contains(error.reason()));
    }
    EXPECT_EQ(v.btnOK->text(), QStringLiteral("確定"));  // the base package had been applied
    EXPECT_EQ(v.lblTitle->text(), QString());
    // A failed open leaves the controller inactive.
    EXPECT_FALSE(controller->Active());
}

TEST(LanguageReader, AppliesElementsWhereverTheComponentSits)
{
    VoucherForm v;
    TQxLangController controller;
    applyText(controller, v.form.get(),
              R"(<frm Hint="整個表單">
                   <group><deeper><btnOK Caption="確定" Hint="存檔"/></deeper></group>
                   <btnOK Caption="第二個不用"/>
                   <moNote Lines_0="第一行" Lines_2="第三行"/>
                   <edtCode Text="A01" Hint="代號"/>
                 </frm>)");
    EXPECT_EQ(v.form->toolTip(), QStringLiteral("整個表單"));
    EXPECT_EQ(v.btnOK->text(), QStringLiteral("確定"));  // the first element of that name
    EXPECT_EQ(v.btnOK->toolTip(), QStringLiteral("存檔"));
    EXPECT_EQ(v.moNote->Lines(), (QStringList{"第一行", "", "第三行"}));
    EXPECT_EQ(v.edtCode->text(), QStringLiteral("A01"));
}

TEST(LanguageReader, ExcludedNamesSpareTheComponentButNotWhatItOwns)
{
    VoucherForm v;
    TQxLangController controller;
    // Names are matched after trimming and without regard to case; a name with no matching
    // component, such as other, changes nothing here.
    controller.SetExcludeControls({QStringLiteral("  EDTCODE "), QStringLiteral("other")});
    applyText(controller, v.form.get(),
              R"(<frm><edtCode Hint="代號"/><btnCodeLookup Caption="查"/><btnOK Caption="確定"/></frm>)");
    EXPECT_EQ(v.edtCode->toolTip(), QString());
    // btnCodeLookup is owned by edtCode, yet excluding edtCode does not reach it.
    EXPECT_EQ(v.btnCodeLookup->text(), QStringLiteral("查"));
    EXPECT_EQ(v.btnOK->text(), QStringLiteral("確定"));
}

TEST(LanguageReader, ExclusionReachesAnOpenReader)
{
    VoucherForm v;
    TQxLangController controller;
    controller.SetLines({R"(<frm><btnOK Caption="確定"/></frm>)"});
    controller.SetActive(true);
    // An exclusion set after activation still applies to the read that follows.
    controller.SetExcludeControls({QStringLiteral("btnOK")});
    controller.Reader().Read(v.form.get());
    EXPECT_EQ(v.btnOK->text(), QString());
}

TEST(LanguageReader, PropertyPathsAndValues)
{
    struct Case {
        const char* package;
        std::function<bool(VoucherForm&)> holds;
    };
    // Casts the grid's collection item back to TTestColumn to reach Title and Width.
    auto column = [](VoucherForm& v, int index) { return static_cast<TTestColumn*>(v.gdHead->Columns()->Item(index)); };
    const Case cases[] = {
        {R"(<frm><gdHead Columns.Columns_1.Title.Caption="Name"/></frm>)",
         [&](VoucherForm& v) { return column(v, 1)->Title()->Caption == QStringLiteral("Name"); }},
        // Beyond the columns the path stops at the collection; the rest of
        // the element still applies.
        {R"(<frm><gdHead Columns.Columns_5.Title.Caption="Nowhere" Columns.Columns_0.Width="80"/></frm>)",
         [&](VoucherForm& v) {
             // Index 5 is beyond the two columns, so that path stops; the Width in the same
             // element still lands on column 0, and no caption changes.
             return column(v, 0)->Width == 80 && column(v, 0)->Title()->Caption == QStringLiteral("单别") &&
                    column(v, 1)->Title()->Caption == QStringLiteral("单据名称");
         }},
        {R"(<frm><cboKind Items_1="二二" Style=" csDropDownList "/></frm>)",
         [](VoucherForm& v) {
             // Items_1 replaces the second item in place without moving the selection, and the
             // Style value is trimmed before it is matched.
             return v.cboKind->Items() == QStringList{"一", "二二", "三"} && v.cboKind->currentIndex() == 1 &&
                    v.cboKind->Style() == TTestComboBox::csDropDownList;
         }},
        {R"(<frm Color="clRed"/>)", [](VoucherForm& v) { return v.form->Color() == 0x0000FF; }},
        {R"(<frm Color="$00FF00"/>)", [](VoucherForm& v) { return v.form->Color() == 0x00FF00; }},
        {R"(<frm><btnOK Default="True" Font.Name="Tahoma" Font.Style="[fsBold]" Font.Charset="134"/></frm>)",
         [](VoucherForm& v) {
             // Font.Style takes a set in brackets, and Font.Charset 134 is the value FontCharset
             // reports as kGB2312Charset.
             return v.btnOK->isDefault() && v.btnOK->font().family() == QStringLiteral("Tahoma") &&
                    v.btnOK->font().bold() && FontCharset(v.btnOK) == kGB2312Charset;
         }},
        // Unknown properties, paths that lead nowhere and values that do not
        // fit are skipped; nothing lands on the component by mistake.
        {R"(<frm><btnOK NoSuchProperty="x" Caption="確定" Missing.Caption="wrong" Default="perhaps"/></frm>)",
         [](VoucherForm& v) { return v.btnOK->text() == QStringLiteral("確定") && !v.btnOK->isDefault(); }},
        {R"(<frm><lblTitle Font.Size="12" Font.Color="clBlue"/></frm>)",
         [](VoucherForm& v) {
             // Font.Color is expected to land on the label's WindowText palette role.
             return v.lblTitle->font().pointSize() == 12 &&
                    v.lblTitle->palette().color(QPalette::WindowText) == QColor(0, 0, 255);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.package);
        VoucherForm v;
        TQxLangController controller;
        // Each case starts with a fresh form and controller, so nothing carries over.
        applyText(controller, v.form.get(), QString::fromUtf8(c.package));
        EXPECT_TRUE(c.holds(v));
    }
}

TEST(LanguageReader, DataModulesTakeTheDocumentElementToo)
{
    TdmTestVoucher dm;
    // The field is owned by the data module with no parent widget; the reader still finds it by
    // name.
    auto* field = owned<TTestField>(&dm, QStringLiteral("cdsMainMB002"));
    // A data module's chain starts at TDataModule instead of TTestForm.
    EXPECT_EQ(LanguageClassChain(&dm, true), (QStringList{"TDataModule", "TdmTestVoucher"}));
    TQxLangController controller;
    // The document element sets Tag on the data module itself, as it does for forms.
    applyText(controller, &dm, R"(<dm Tag="5"><cdsMainMB002 DisplayLabel="單別"/></dm>)");
    EXPECT_EQ(dm.Tag, 5);
    EXPECT_EQ(field->DisplayLabel, QStringLiteral("單別"));
}

TEST(LanguageReader, ViewItemsByIndex)
{
    TfrmTestVoucher form;
    auto* list = owned<TListView>(&form, QStringLiteral("lvSchemes"), &form);
    list->setColumnCount(2);
    list->addTopLevelItem(new QTreeWidgetItem(QStringList{"a", "1"}));
    auto* tree = owned<QTreeWidget>(&form, QStringLiteral("tvAccounts"), &form);
    auto* top = new QTreeWidgetItem(QStringList{"top"});
    top->addChild(new QTreeWidgetItem(QStringList{"child"}));
    tree->addTopLevelItem(top);
    TQxLangController controller;
    // Columns_1.Caption sets header column 1 of the list, and Items_0.Caption the first item's
    // text. In the tree, Items_1 counts items from the top across levels, so index 0 is top and
    // index 1 is its child.
    applyText(
        controller, &form,
        R"(<frm><lvSchemes Columns_1.Caption="日期" Items_0.Caption="方案"/><tvAccounts Items_1.Text="子科目"/></frm>)");
    EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("日期"));
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("方案"));
    EXPECT_EQ(top->child(0)->text(0), QStringLiteral("子科目"));
}

TEST(LanguageReader, EventsSurroundEveryComponent)
{
    VoucherForm v;
    TQxLangController controller;
    QStringList seen;
    // Both hooks receive the component and its element; the form is paired with the document
    // element frm.
    controller.BeforeLoadComponent = [&](QObject* component, pugi::xml_node node) {
        seen << QStringLiteral("before %1 %2").arg(component->objectName(), QString::fromUtf8(node.name()));
    };
    controller.AfterLoadComponent = [&](QObject* component, pugi::xml_node) {
        seen << QStringLiteral("after %1").arg(component->objectName());
    };
    int opened = 0;
    controller.AfterOpen = [&](QObject*) { ++opened; };
    applyText(controller, v.form.get(), R"(<frm><btnOK Caption="OK"/></frm>)");
    EXPECT_EQ(opened, 1);
    // Each component's before and after run around its own attributes, the form first and then
    // btnOK, and AfterOpen fires once on activation.
    EXPECT_EQ(seen, (QStringList{"before frmVoucher frm", "after frmVoucher", "before btnOK btnOK", "after btnOK"}));
}

TEST(LanguageReader, AttributesByPositionOrName)
{
    VoucherForm v;
    pugi::xml_document document;
    // Loads the text and finds the element without a controller, so TComponentRead can be driven
    // directly.
    LoadPackageText(document, R"(<frm><btnOK Caption="確定" Hint="存檔"/></frm>)");
    const pugi::xml_node node = FindPackageElement(document, "btnOK");
    TComponentRead reader(v.btnOK, node);
    // Index 1 is the second attribute, Hint, so only the tooltip changes.
    reader.LoadAttribute(1);
    EXPECT_EQ(v.btnOK->toolTip(), QStringLiteral("存檔"));
    EXPECT_EQ(v.btnOK->text(), QString());
    reader.LoadAttribute(QStringLiteral("Caption"));
    EXPECT_EQ(v.btnOK->text(), QStringLiteral("確定"));
    QStringList handled;
    // With OnLoadAttribute set, LoadAll hands each attribute to it in document order.
    reader.OnLoadAttribute = [&](TComponentRead&, pugi::xml_attribute a) { handled << a.name(); };
    reader.LoadAll();
    EXPECT_EQ(handled, (QStringList{"Caption", "Hint"}));
}

TEST(LanguageController, OpeningErrors)
{
    struct Case {
        QString fileName;
        QStringList lines;
        QString messageStart;
    };
    QTemporaryDir folder;
    const QString missing = folder.filePath("missing.Lng");
    const QString broken = folder.filePath("broken.Lng");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<frm>\n  <btnOK Caption=\"OK\">\n</frm>\n");
    file.close();
    // An empty file name with no lines gives a fixed message, a missing or broken file gives a
    // message starting with its path and a colon, and broken inline lines give one starting with
    // "Language text: ".
    const Case cases[] = {
        {QString(), {}, QStringLiteral("Cannot Find File !")},
        {missing, {}, missing + ": "},
        {broken, {}, broken + ": "},
        {QString(), {QStringLiteral("<frm><a></frm>")}, QStringLiteral("Language text: ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.messageStart.toStdString());
        // SetFileName is protected; this local subclass makes it callable.
        class Opener : public TQxLangController {
        public:
            using TQxLangController::SetFileName;
        } controller;
        controller.SetFileName(c.fileName);
        // Lines are set only in the last case, where they replace the empty file name as the
        // source.
        if (!c.lines.isEmpty()) controller.SetLines(c.lines);
        try {
            controller.SetActive(true);
            ADD_FAILURE() << "no error raised";
        } catch (const LanguageControllerError& error) {
            EXPECT_TRUE(error.message().startsWith(c.messageStart)) << error.message().toStdString();
        }
        // Whatever the cause, a failed open leaves the controller inactive and without a reader.
        EXPECT_FALSE(controller.Active());
        EXPECT_THROW(controller.Reader(), LanguageControllerError);
    }
}

TEST(LanguageController, ParseErrorsSayWhere)
{
    TQxLangController controller;
    controller.SetLines({QStringLiteral("<frm>\n  <btnOK Caption=\"OK\">\n</frm>")});
    try {
        controller.SetActive(true);
        FAIL() << "no error raised";
    } catch (const LanguageControllerError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("line 3"))) << error.message().toStdString();
        EXPECT_EQ(error.reason(), QStringLiteral("Start-end tags mismatch"));
    }
}

TEST(LanguageController, NoReaderWhileClosed)
{
    TQxLangController controller;
    try {
        controller.Reader();
        FAIL() << "no error raised";
    } catch (const LanguageControllerError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("No active LanguageController!"));
    }
}

TEST(LanguageController, ANewPackageNameClosesAndPointsAtItsFile)
{
    LanguageInstall install;
    // The controller first opens inline lines, so that changing the package name has something to
    // close.
    auto controller = controllerFor(install.host("950"));
    controller->SetLines({R"(<frm/>)"});
    controller->SetActive(true);
    ASSERT_TRUE(controller->Active());
    int closed = 0;
    controller->AfterClose = [&](QObject*) { ++closed; };
    // A new package name closes the open package, firing AfterClose once, clears the inline lines
    // and points FileName at that package in the CHT folder chosen by code page 950.
    controller->SetLangPackageName(QStringLiteral("TfrmTestBase"));
    EXPECT_FALSE(controller->Active());
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(controller->Lines().isEmpty());
    EXPECT_TRUE(controller->FileName().endsWith(QStringLiteral("/MultiLanguage/CHT/TfrmTestBase.Lng")));
}

TEST(LanguageController, ActiveIsAppliedOnceLoaded)
{
    TQxLangController controller;
    // Between BeginLoading and Loaded a request to activate is only remembered; Loaded carries it
    // out.
    controller.BeginLoading();
    controller.SetLines({R"(<frm/>)"});
    controller.SetActive(true);
    EXPECT_FALSE(controller.Active());
    controller.Loaded();
    EXPECT_TRUE(controller.Active());
}

TEST(LanguageMessages, ComeFromThePackageOrTheDefault)
{
    LanguageInstall install;
    // M001 carries a Msg inside a nested msgs element, while M002 is an element with no Msg
    // attribute.
    install.write("CHT", "TfrmTestVoucher",
                  utf8(R"(<TfrmTestVoucher><msgs><M001 Msg="單別不可空白"/></msgs><M002/></TfrmTestVoucher>)"));
    // TBroken is not well-formed XML.
    install.write("CHT", "TBroken", "<a><b></a>");
    // A package written in Big5 that says so.
    install.write("CHT", "TBig5",
                  "<?xml version=\"1.0\" encoding=\"Big5\"?>\n<p><M001 Msg=\"" + big5("憑證") + "\"/></p>");
    const TLangHost host = install.host("950");
    struct Case {
        QString package, id, expected;
    };
    // Every failure gives the default: an element without Msg, an unknown id, an id that cannot be
    // looked up, and a broken or missing package. The Big5 package is decoded as its XML
    // declaration says.
    const Case cases[] = {
        {QStringLiteral("TfrmTestVoucher"), QStringLiteral("M001"), QStringLiteral("單別不可空白")},
        {QStringLiteral("TfrmTestVoucher"), QStringLiteral("M002"), QStringLiteral("default")},
        {QStringLiteral("TfrmTestVoucher"), QStringLiteral("M999"), QStringLiteral("default")},
        {QStringLiteral("TfrmTestVoucher"), QStringLiteral("bad id]"), QStringLiteral("default")},
        {QStringLiteral("TBroken"), QStringLiteral("M001"), QStringLiteral("default")},
        {QStringLiteral("TMissing"), QStringLiteral("M001"), QStringLiteral("default")},
        {QStringLiteral("TBig5"), QStringLiteral("M001"), QStringLiteral("憑證")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetLangMsg(host, c.package, c.id, QStringLiteral("default")), c.expected)
            << c.package.toStdString() << ' ' << c.id.toStdString();
}
