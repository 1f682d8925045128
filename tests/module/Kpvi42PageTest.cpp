// The entry page as built: names, places, tab order, captions, hints and
// glyphs, the MB048 combo of the grid, the one-or-four debit accounts and the
// key rules of the summary-source edits on a live dataset.

#include "controls/DBLabel.h"
#include "controls/FDbChkBox.h"
#include "controls/QrxEdit.h"
#include "controls/QxDBRadioGroup.h"
#include "controls/SGSpdBtn.h"
#include "module/Kpvi42Page.h"
#include "module/Memo.h"
#include "platform/core/Component.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/widgets/DBComboBox.h"
#include "platform/widgets/DBEdit.h"
#include "platform/widgets/DBText.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>

namespace {

// Each test builds a fresh form with a dataset of the fields the page binds to. Members are
// destroyed in reverse order, so the form and its page and browse children go before dsMain and
// dataSet.
class Kpvi42Page : public ::testing::Test {
protected:
    qx::ClientDataSet dataSet{nullptr, "cdsMain"};
    qx::DataSource dsMain{nullptr, "dsMain"};
    QWidget form;
    QWidget* page = new QWidget(&form);
    QWidget* browse = new QWidget(&form);
    TKpvi42EntryPage p;

    // Fields are added before createDataSet. MB048 gets its display label before the page is
    // built, because the creation-mode label takes its text from that field. dsMain is linked to
    // the dataset before building, so every edit binds to a live source.
    void SetUp() override
    {
        const std::pair<const char*, int> fields[] = {
            {"MB002", 4},   {"MB002C", 10}, {"MB003", 4},   {"MB003C", 10}, {"MB048", 1},
            {"MB021", 1},   {"MB006", 20},  {"MB006C", 60}, {"MB007", 20},  {"MB007C", 60},
            {"MB008", 20},  {"MB008C", 60}, {"MB009", 20},  {"MB009C", 60}, {"MB012", 20},
            {"MB012C", 60}, {"MB018", 6},   {"MB022", 6},   {"MB019", 255},
        };
        for (const auto& [name, size] : fields) dataSet.addField(QLatin1String(name), qx::FieldType::String, size);
        dataSet.fieldByName("MB048")->setDisplayLabel(QStringLiteral("凭证开立方式"));
        dataSet.createDataSet();
        dsMain.setDataSet(&dataSet);
        form.resize(571, 547);
        page->setGeometry(0, 0, 571, 500);
        p = BuildKpvi42EntryPage(page, &dsMain, &form);
    }

    void TearDown() override
    {
        // Cancels a record a test left appended or edited, so the dataset is back in browse state.
        if (dataSet.state() != qx::dsBrowse) dataSet.cancel();
    }

    template <class T>
    T* named(const char* name)
    {
        // Looks up a component by name under the form; qobject_cast yields null when the name is
        // missing or the component is of another type.
        return qobject_cast<T*>(qx::findComponent(&form, QLatin1String(name)));
    }

    void typeInto(QWidget* edit, QChar c)
    {
        // Character 8 is sent as the Backspace key; any other character uses its code as the key
        // and travels as the event text, which is what the key handlers read.
        QKeyEvent press(QEvent::KeyPress, c == QChar(8) ? Qt::Key_Backspace : int(c.unicode()), Qt::NoModifier,
                        QString(c));
        QApplication::sendEvent(edit, &press);
    }
};

// One button edit's expected name, bound field, top-left, width, caption, hint, button hint and
// glyph index.
struct PlacedEdit {
    const char* name;
    const char* field;
    int left, top, width;
    const char* caption;
    const char* hint;
    const char* buttonHint;
    int glyph;
};

TEST_F(Kpvi42Page, ButtonEditsSitWhereDesignedWithTheirTexts)
{
    const PlacedEdit edits[] = {
        {"edMB002", "MB002", 178, 2, 44, "单别", "[F2]单别信息查询", "单别信息查询", 8},
        {"edMB003", "MB003", 178, 28, 44, "凭证单别", "[F2]单别信息查询", "单别信息查询", 8},
        {"edMB006", "MB006", 180, 118, 186, "借方会计科目(在产品)", "[F2] 会计科目信息查询", "会计科目信息查询", 84},
        {"edMB007", "MB007", 180, 168, 186, "借方会计科目(在产品_人工)", "[F2] 会计科目信息查询", "会计科目信息查询",
         84},
        {"edMB008", "MB008", 180, 218, 186, "借方会计科目(在产品_制费)", "[F2] 会计科目信息查询", "会计科目信息查询",
         84},
        {"edMB009", "MB009", 180, 267, 187, "借方会计科目(在产品_加工)", "[F2] 会计科目信息查询", "会计科目信息查询",
         84},
        {"edMB012", "MB012", 180, 317, 187, "贷方会计科目(存货)", "[F2] 会计科目信息查询", "会计科目信息查询", 84},
        {"edMB018", "MB018", 180, 367, 61, "借方摘要来源", "[F2] 摘要来源查询", "摘要来源查询", 8},
        {"edMB022", "MB022", 386, 367, 61, "贷方摘要来源", "[F2] 摘要来源查询", "摘要来源查询", 8},
        {"edMB019", "MB019", 180, 392, 232, "备注", "[F2] 常用语查询", "常用语查询", 11},
    };
    for (const PlacedEdit& e : edits) {
        SCOPED_TRACE(e.name);
        auto* edit = named<TQxBtnDBEdit>(e.name);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->parentWidget(), page);
        EXPECT_EQ(edit->DataSource(), &dsMain);
        EXPECT_EQ(edit->DataField(), QLatin1String(e.field));
        EXPECT_EQ(edit->geometry().topLeft(), QPoint(e.left, e.top));
        EXPECT_EQ(edit->width(), e.width);
        EXPECT_EQ(edit->Caption(), QString::fromUtf8(e.caption));
        EXPECT_EQ(edit->property("Hint").toString(), QString::fromUtf8(e.hint));
        EXPECT_EQ(edit->ButtonHint(), QString::fromUtf8(e.buttonHint));
        EXPECT_EQ(edit->GlyphIndex(), e.glyph);
        // The caption label sits left of the edit and the button right of it.
        EXPECT_LT(edit->EditLabel()->geometry().right(), edit->x());
        EXPECT_GT(edit->F2Button()->x(), edit->geometry().right());
    }
}

TEST_F(Kpvi42Page, AccountNamesAreShownButNeverTabbedInto)
{
    // Each account-name edit sits 25 pixels below its account edit, for example 118 + 25 = 143 for
    // MB006. It is read-only, kept out of the tab order, and given the button colour as its base.
    const std::pair<const char*, int> names[] = {
        {"edMB006C", 143}, {"edMB007C", 193}, {"edMB008C", 243}, {"edMB009C", 292}, {"edMB012C", 342},
    };
    for (const auto& [name, top] : names) {
        SCOPED_TRACE(name);
        auto* edit = named<qx::DBEdit>(name);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->geometry(), QRect(180, top, 208, 21));
        EXPECT_TRUE(edit->ReadOnly());
        EXPECT_FALSE(edit->focusPolicy() & Qt::TabFocus);
        EXPECT_EQ(edit->palette().color(QPalette::Base), edit->palette().color(QPalette::Button));
    }
    EXPECT_EQ(named<qx::DBText>("txtMB002C")->pos(), QPoint(245, 6));
    EXPECT_EQ(named<qx::DBText>("txtMB003C")->pos(), QPoint(245, 31));
    EXPECT_TRUE(named<qx::DBText>("txtMB002C")->AutoSize());
}

TEST_F(Kpvi42Page, FocusMovesThroughTheControlsInDesignedOrder)
{
    // The designed order in which the focus chain meets the named controls.
    const QStringList expected = {"edMB002", "edMB003",  "rgMB048", "chkMB021", "edMB006", "edMB006C",
                                  "edMB007", "edMB007C", "edMB008", "edMB008C", "edMB009", "edMB009C",
                                  "edMB012", "edMB012C", "edMB018", "edMB022",  "edMB019"};
    QStringList met;
    // Walks the focus chain once around from the page until it returns. Each expected name is
    // recorded at its first meeting, so unnamed widgets and inner children do not disturb the
    // order.
    for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain())
        if (expected.contains(w->objectName()) && !met.contains(w->objectName())) met << w->objectName();
    EXPECT_EQ(met, expected);
}

TEST_F(Kpvi42Page, CreationModeGroupIsLabelledFromItsField)
{
    TQxDBRadioGroup* group = p.rgMB048;
    EXPECT_EQ(group->geometry(), QRect(178, 49, 163, 32));
    EXPECT_EQ(group->Columns(), 2);
    EXPECT_EQ(group->Items(), (QStringList{QStringLiteral("逐张"), QStringLiteral("汇总")}));
    EXPECT_EQ(group->Values(), (QStringList{"1", "2"}));

    TDBLabel* label = p.lblMB004;
    EXPECT_EQ(label->FocusControl(), group);
    EXPECT_EQ(label->Pos(), psLeft);
    EXPECT_EQ(label->Gap(), 4);
    EXPECT_EQ(label->text(), QStringLiteral("凭证开立方式"));
    // The label's right edge plus one is its first free pixel, and the 4-pixel gap then reaches
    // the group's left edge.
    EXPECT_EQ(label->geometry().right() + 1 + 4, group->x());

    EXPECT_EQ(p.chkMB021->pos(), QPoint(156, 93));
    EXPECT_EQ(p.chkMB021->DataField(), QStringLiteral("MB021"));
    EXPECT_EQ(p.chkMB021->ValueChecked(), QStringLiteral("Y"));
    EXPECT_EQ(p.chkMB021->ValueUnchecked(), QStringLiteral("N"));
}

TEST_F(Kpvi42Page, RecordValuesReachTheControls)
{
    // The posted record drives the controls: "2" is the second of the values "1","2", so item
    // index 1 is selected, and "Y" matches ValueChecked.
    dataSet.append();
    dataSet.fieldByName("MB048")->setText("2");
    dataSet.fieldByName("MB021")->setText("Y");
    dataSet.fieldByName("MB002C")->setText(QStringLiteral("委外进货"));
    dataSet.post();
    EXPECT_EQ(p.rgMB048->ItemIndex(), 1);
    EXPECT_TRUE(p.chkMB021->Checked());
    EXPECT_EQ(p.txtMB002C->text(), QStringLiteral("委外进货"));
}

TEST_F(Kpvi42Page, GridComboMapsTheCreationModes)
{
    // The combo is built on the browse page and hidden. It shows items as code, colon and caption
    // while storing the bare code in MB048.
    qx::DBComboBox* combo = BuildKpvi42GridCombo(browse, &dsMain, &form);
    EXPECT_EQ(named<qx::DBComboBox>("cboMB048G"), combo);
    EXPECT_EQ(combo->parentWidget(), browse);
    EXPECT_TRUE(combo->MapList());
    EXPECT_FALSE(combo->DropDownList());
    EXPECT_EQ(combo->maxVisibleItems(), 8);
    EXPECT_EQ(combo->DataField(), QStringLiteral("MB048"));
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->ItemText(0), QStringLiteral("1:逐张"));
    EXPECT_EQ(combo->ItemValue(1), QStringLiteral("2"));
    EXPECT_EQ(combo->IndexOfValue("2"), 1);
    EXPECT_TRUE(combo->isHidden());
}

TEST_F(Kpvi42Page, SourceCaptionMemoHoldsTheSevenCaptions)
{
    TMemo* memo = BuildKpvi42SourceCaptions(&form);
    EXPECT_EQ(named<TMemo>("memolng"), memo);
    // Line(9) lies past the seven lines and gives an empty text rather than failing.
    ASSERT_EQ(memo->Lines().size(), 7);
    EXPECT_EQ(memo->Line(4), QStringLiteral("供应商简称"));
    EXPECT_TRUE(memo->isHidden());
    // A language package replaces single lines through the Lines property.
    QStringList lines = memo->Lines();
    lines[4] = QStringLiteral("Supplier");
    memo->SetLines(lines);
    EXPECT_EQ(memo->Line(4), QStringLiteral("Supplier"));
    EXPECT_EQ(memo->Line(9), QString());
}

// The colours the accounts wear are the screen's (tests/screen).
TEST_F(Kpvi42Page, OneDebitAccountDisablesTheSplitAccounts)
{
    // "N" disables MB007 to MB009. Applying the split layout afterwards enables them again and
    // changes the MB006 caption, so the layout can be switched back and forth on one page.
    ApplyDebitAccountLayout(p, DebitAccountLayoutFor("N"));
    for (TQxBtnDBEdit* edit : {p.edMB007, p.edMB008, p.edMB009})
        EXPECT_FALSE(edit->isEnabled()) << edit->objectName().toStdString();
    EXPECT_EQ(p.edMB006->Caption(), QStringLiteral("借方会计科目(在产品)"));

    ApplyDebitAccountLayout(p, DebitAccountLayoutFor(""));
    for (TQxBtnDBEdit* edit : {p.edMB007, p.edMB008, p.edMB009})
        EXPECT_TRUE(edit->isEnabled()) << edit->objectName().toStdString();
    EXPECT_EQ(p.edMB006->Caption(), QStringLiteral("借方会计科目(在产品_材料)"));
}

TEST_F(Kpvi42Page, SummarySourceKeysRefuseOtherAndRepeatedCodes)
{
    dataSet.append();
    page->show();
    p.edMB018->setFocus();
    // Of "25727a1", the '2' and '1' are kept while '5', '7', the repeated '2' and 'a' are refused,
    // leaving "21". Backspace then drops the '1', yet the remembered text for this edit stays
    // "21".
    for (const QChar c : QStringLiteral("25727a1")) typeInto(p.edMB018, c);
    EXPECT_EQ(p.edMB018->text(), QStringLiteral("21"));
    typeInto(p.edMB018, QChar(8));
    EXPECT_EQ(p.edMB018->text(), QStringLiteral("2"));
    EXPECT_EQ(p.SourceKeys->RememberedText(p.edMB018), QStringLiteral("21"));
    // The credit edit keeps its own memory of the text.
    typeInto(p.edMB022, u'2');
    EXPECT_EQ(p.edMB022->text(), QStringLiteral("2"));
    // Posting writes each edit's text into its field.
    dataSet.post();
    EXPECT_EQ(dataSet.fieldByName("MB018")->text(), QStringLiteral("2"));
    EXPECT_EQ(dataSet.fieldByName("MB022")->text(), QStringLiteral("2"));
}

TEST_F(Kpvi42Page, PastedSummarySourcesAreCleaned)
{
    dataSet.append();
    page->show();
    p.edMB022->setFocus();
    // Inserted text (a paste or a drop) reaches no key handler.
    p.edMB022->insert(QStringLiteral("355x7 94"));
    EXPECT_EQ(p.edMB022->text(), QStringLiteral("394"));
    dataSet.post();
    EXPECT_EQ(dataSet.fieldByName("MB022")->text(), QStringLiteral("394"));
}

}  // namespace
