/*
 * Tests TCodeConverter::ConvertForm and ConvertQBEForm, which walk a form's components, convert
 * their text properties, set fonts for the interface's charset and, when asked, convert table and
 * tree contents. DesignedForm builds a form with Simplified Chinese texts in a label, button,
 * combo boxes, memo, tab bar, table, tree and menu, and gives one menu action the form as owner.
 * Each test runs a converter built from system and interface code pages and an interface mode over
 * a fresh form, then checks which properties changed. The cases cover a Big5 interface on a GB
 * system, a Big5 system, a GB interface on a Big5 system, no conversion and the skip list.
 */
#include "lang/CodeConverter.h"

#include "TestForm.h"
#include "lang/FontCharset.h"

#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Only the system and interface code pages and the interface mode are set; the database fields
// keep TCodePageSettings' defaults.
TCodePageSettings codePages(const char* system, const char* ui, int uiMode)
{
    TCodePageSettings settings;
    settings.SystemCodePage = system;
    settings.UICodePage = ui;
    settings.UIConvertMode = std::uint8_t(uiMode);
    return settings;
}

// A form designed in Simplified Chinese.
struct DesignedForm {
    // Held in a unique_ptr, so the form and its child widgets are deleted when the DesignedForm
    // goes out of scope.
    std::unique_ptr<TfrmTestVoucher> form = std::make_unique<TfrmTestVoucher>();
    TTestLabel* lblKind;
    TTestButton* btnSave;
    TTestComboBox* cboSummary;
    QComboBox* cboPlain;
    TTestMemo* moNote;
    QTabBar* tabPages;
    QTableWidget* sgRows;
    QTreeWidget* tvAccounts;
    QMenuBar* mmMain;
    QAction* miOwned;

    DesignedForm()
    {
        QWidget* f = form.get();
        form->setWindowTitle(QStringLiteral("凭证设置"));
        form->setToolTip(QStringLiteral("单据"));
        // Each component gets the form as owner and parent and an object name, which is what the
        // skip list matches against.
        lblKind = owned<TTestLabel>(f, QStringLiteral("lblKind"), f);
        lblKind->setText(QStringLiteral("单据性质"));
        btnSave = owned<TTestButton>(f, QStringLiteral("btnSave"), f);
        btnSave->setText(QStringLiteral("保存"));
        btnSave->setToolTip(QStringLiteral("保存单据"));
        cboSummary = owned<TTestComboBox>(f, QStringLiteral("cboSummary"), f);
        cboSummary->SetItems({QStringLiteral("单据号"), QStringLiteral("会计科目"), QStringLiteral("备注")});
        // The combo boxes and the tab bar start with a selection away from 0, so the tests can see
        // that converting their items keeps it.
        cboSummary->setCurrentIndex(2);
        // Starting as csDropDownList lets the Big5 test see the style switch to csOwnerDrawFixed
        // while the selection stays.
        cboSummary->SetStyle(TTestComboBox::csDropDownList);
        cboPlain = owned<QComboBox>(f, QStringLiteral("cboPlain"), f);
        cboPlain->addItems({QStringLiteral("多张"), QStringLiteral("单张")});
        cboPlain->setCurrentIndex(1);
        moNote = owned<TTestMemo>(f, QStringLiteral("moNote"), f);
        moNote->SetLines({QStringLiteral("说明"), QStringLiteral("备注")});
        tabPages = owned<QTabBar>(f, QStringLiteral("tabPages"), f);
        tabPages->addTab(QStringLiteral("单据"));
        tabPages->addTab(QStringLiteral("条件"));
        tabPages->setCurrentIndex(1);
        sgRows = owned<QTableWidget>(f, QStringLiteral("sgRows"), f);
        sgRows->setRowCount(1);
        sgRows->setColumnCount(1);
        sgRows->setItem(0, 0, new QTableWidgetItem(QStringLiteral("条件")));
        sgRows->setHorizontalHeaderItem(0, new QTableWidgetItem(QStringLiteral("栏位")));
        tvAccounts = owned<QTreeWidget>(f, QStringLiteral("tvAccounts"), f);
        tvAccounts->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("会计科目")}));
        mmMain = owned<QMenuBar>(f, QStringLiteral("mmMain"), f);
        QMenu* file = mmMain->addMenu(QStringLiteral("档案"));
        file->addAction(QStringLiteral("导出"));
        // The action sits inside the menu but is given a name and, through qx::setOwner, the form
        // as owner, so it is also reachable as one of the form's components.
        miOwned = file->addAction(QStringLiteral("查询"));
        miOwned->setObjectName(QStringLiteral("miQuery"));
        qx::setOwner(miOwned, f);
    }
    // Reads the text of one action in the menu bar's first menu; index 1 is the owned action.
    QString menuText(int index) const { return mmMain->actions().first()->menu()->actions().at(index)->text(); }
};

}  // namespace

TEST(ConvertForm, ConvertsEveryPropertyGroupForABig5Interface)
{
    DesignedForm d;
    TCodeConverter converter(codePages("936", "950", 2));
    // The third argument false leaves the table and the tree untouched, as the last two
    // expectations check.
    converter.ConvertForm(d.form.get(), QString(), false);

    EXPECT_EQ(d.form->windowTitle(), QStringLiteral("凭证设置"));  // only on a Big5 system
    EXPECT_EQ(d.form->toolTip(), QStringLiteral("單據"));
    EXPECT_EQ(d.lblKind->text(), QStringLiteral("單據性質"));
    // The expected text equals its source, so this only checks that the button's text is not
    // altered.
    EXPECT_EQ(d.btnSave->text(), QStringLiteral("保存"));
    EXPECT_EQ(d.btnSave->toolTip(), QStringLiteral("保存單據"));
    // Converted components also get the Big5 charset and the SimSun family, the same as
    // SetModeFont gives for mode 2.
    EXPECT_EQ(FontCharset(d.btnSave), kChineseBig5Charset);
    EXPECT_EQ(d.btnSave->font().family(), QStringLiteral("SimSun"));
    EXPECT_EQ(d.cboSummary->Items(), (QStringList{"單據號", "會計科目", "備註"}));
    EXPECT_EQ(d.cboSummary->currentIndex(), 2);
    EXPECT_EQ(d.cboSummary->Style(), TTestComboBox::csOwnerDrawFixed);
    EXPECT_EQ(d.cboPlain->itemText(0), QStringLiteral("多張"));
    // The plain QComboBox is converted as well, not just TTestComboBox.
    EXPECT_EQ(d.cboPlain->currentIndex(), 1);
    EXPECT_EQ(d.moNote->Lines(), (QStringList{"說明", "備註"}));
    EXPECT_EQ(d.tabPages->tabText(1), QStringLiteral("條件"));
    EXPECT_EQ(d.tabPages->currentIndex(), 1);
    EXPECT_EQ(d.menuText(0), QStringLiteral("導出"));
    EXPECT_EQ(d.menuText(1), QStringLiteral("查詢"));  // as an owned component
    // Grids only when asked for.
    EXPECT_EQ(d.sgRows->item(0, 0)->text(), QStringLiteral("条件"));
    EXPECT_EQ(d.tvAccounts->topLevelItem(0)->text(0), QStringLiteral("会计科目"));
}

TEST(ConvertForm, GridsWhenIncluded)
{
    DesignedForm d;
    TCodeConverter converter(codePages("950", "950", 2));
    converter.ConvertForm(d.form.get(), QString(), true);
    // With a 950 system the window title converts too, unlike the 936 case above.
    EXPECT_EQ(d.form->windowTitle(), QStringLiteral("憑證設置"));
    EXPECT_EQ(d.sgRows->item(0, 0)->text(), QStringLiteral("條件"));
    EXPECT_EQ(d.sgRows->horizontalHeaderItem(0)->text(), QStringLiteral("欄位"));
    EXPECT_EQ(d.tvAccounts->topLevelItem(0)->text(0), QStringLiteral("會計科目"));
}

TEST(ConvertForm, AGBInterfaceOnABig5SystemOnlySetsFonts)
{
    DesignedForm d;
    // Mode 4 on a 950 system is expected to set the GB2312 charset on components but leave their
    // texts and items in Simplified.
    TCodeConverter converter(codePages("950", "936", 4));
    converter.ConvertForm(d.form.get(), QString(), true);
    EXPECT_EQ(d.lblKind->text(), QStringLiteral("单据性质"));
    EXPECT_EQ(d.cboSummary->Items().first(), QStringLiteral("单据号"));
    EXPECT_EQ(FontCharset(d.lblKind), kGB2312Charset);
    EXPECT_EQ(d.form->windowTitle(), QStringLiteral("憑證設置"));  // the caption always follows the system
}

TEST(ConvertForm, NothingWithoutConversion)
{
    DesignedForm d;
    // Mode 0 with equal code pages changes neither the texts nor the charset.
    TCodeConverter converter(codePages("936", "936", 0));
    converter.ConvertForm(d.form.get(), QString(), true);
    EXPECT_EQ(d.lblKind->text(), QStringLiteral("单据性质"));
    EXPECT_EQ(FontCharset(d.lblKind), kDefaultCharset);
}

TEST(ConvertForm, TheSkipListKeepsWhatItsLinesName)
{
    DesignedForm d;
    TCodeConverter converter(codePages("936", "950", 2));
    // Character code 3 separates a component name from a property name within a skip line.
    const QChar separator(3);
    // Names in the lines match regardless of case: a name with a property spares only that
    // property, while a name alone spares the whole component, fonts included. The final false
    // again leaves grids out.
    converter.ConvertQBEForm(
        d.form.get(),
        qx::Variant::array({qx::Variant(QStringLiteral("BTNSAVE") + separator + QStringLiteral("Hint")),
                            qx::Variant(QStringLiteral("lblkind")), qx::Variant(QStringLiteral("cboPlain"))}),
        false);
    // Each of the three lines given becomes one SkipList entry.
    EXPECT_EQ(converter.SkipList().size(), 3);
    EXPECT_EQ(d.btnSave->toolTip(), QStringLiteral("保存单据"));  // named in the line
    EXPECT_EQ(FontCharset(d.btnSave), kChineseBig5Charset);       // not named
    EXPECT_EQ(d.lblKind->text(), QStringLiteral("单据性质"));     // a line with the name alone keeps all
    EXPECT_EQ(FontCharset(d.lblKind), kDefaultCharset);
    EXPECT_EQ(d.cboPlain->itemText(0), QStringLiteral("多张"));   // no by-class conversion either
    EXPECT_EQ(d.moNote->Lines(), (QStringList{"說明", "備註"}));  // not in the list
}
