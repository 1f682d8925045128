// The list picker: its sizing rules, picking a cell (also from a value that
// is no array), the sort page's lists and order text, and that the picker
// is freed however it ends.

#include "forms/dialogs/QXDialogCF.h"
#include "forms/framework/FArray.h"
#include "forms/framework/FArraySizing.h"
#include "forms/framework/FArraySortOrder.h"
#include "forms/framework/QXDialogControls.h"

#include "controls/ChkList.h"
#include "controls/SGSpdBtn.h"
#include "lang/CodeConverter.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/widgets/ScriptedPresenter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>

using qx::Variant;

namespace {

// Each text becomes one element of an array Variant, which is the shape PickFromList takes for its
// codes and for its names.
Variant textArray(const QStringList& texts)
{
    QList<Variant> items;
    for (const QString& t : texts) items << Variant(t);
    return Variant::array(items);
}

TEST(FArraySizingTest, ColumnsAndFormFollowTheTextsWithinTheLimits)
{
    // Fixed metrics keep the expected pixels independent of the test machine's font and screen;
    // the screen of 1024 by 768 caps the form at 974 by 718.
    TFArrayMetrics metrics;
    metrics.letterWidth = 7.8;  // unit 10 pixels a letter
    metrics.rowHeight = 24;
    metrics.panelHeight = 53;
    metrics.screen = QSize(1024, 768);
    metrics.designedWidth = 411;
    struct Case {
        const char* what;
        int rows;
        QString code, name;
        // The expected shifts are half of formWidth less designedWidth 411, rounded: (300 − 411) /
        // 2 = −55.5 gives −56, and (974 − 411) / 2 = 281.5 gives 282.
        int codeWidth, nameWidth, formWidth, formHeight, shift;
    };
    const Case cases[] = {
        // Short texts: both columns at their 80-pixel minimum, form at 300.
        {"short", 1, "A", "B", 80, 80, 300, 300, -56},
        // 12 letters: 120 + 10; Chinese characters count twice.
        {"wide", 3, "AAAAAAAAAAAA", "会计科目名称", 130, 130, 305, 300, -53},
        // Many rows: (24 + 4.4) x 20 = 568 + 53 + 25.
        {"tall", 20, "A", "B", 80, 80, 300, 646, -56},
        // Very long names and many rows: the screen less 50 is the limit.
        {"huge", 40, "A", QString(150, 'N'), 80, 1510, 974, 718, 282},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row repeats the same code and name, so the column widths follow one text while the
        // form height follows the row count.
        const QStringList codes(c.rows, c.code), names(c.rows, c.name);
        const TFArrayLayout layout = FArrayLayout(codes, names, metrics);
        EXPECT_EQ(layout.codeColumnWidth, c.codeWidth);
        EXPECT_EQ(layout.nameColumnWidth, c.nameWidth);
        EXPECT_EQ(layout.formWidth, c.formWidth);
        EXPECT_EQ(layout.formHeight, c.formHeight);
        EXPECT_EQ(layout.buttonShift, c.shift);
    }
}

// With no rows and default metrics the form still opens at its 300 by 300 minimum.
TEST(FArraySizingTest, EmptyListKeepsOneRow)
{
    const TFArrayLayout layout = FArrayLayout({}, {}, TFArrayMetrics{});
    EXPECT_EQ(layout.formWidth, 300);
    EXPECT_EQ(layout.formHeight, 300);
}

TEST(FArraySortOrderTest, ChosenFieldsGiveTheOrderText)
{
    // The map mixes CRLF and LF line ends, so both must split entries; a label's value may list
    // several fields.
    const QString map = "单别=MB001\r\n单据日期=TA003\n科目=MB006,MB007,MB008,MB009";
    struct Case {
        QList<QPair<QString, bool>> chosen;
        QString order;
    };
    const Case cases[] = {
        {{{"单别", false}}, "MB001 ASC"},
        {{{"单别", true}, {"单据日期", false}}, "MB001 DESC,TA003 ASC"},
        // Several fields are cut at commas to 12 characters at most.
        {{{"科目", true}}, "MB006,MB007 DESC"},
        // A label the map does not name is the field itself.
        {{{"CREATOR", false}}, "CREATOR ASC"},
        {{}, ""},
    };
    // The bool of each chosen pair picks DESC when true and ASC when false, and the pairs are
    // joined by commas in the order chosen.
    for (const Case& c : cases) EXPECT_EQ(SortOrderText(c.chosen, map), c.order);
    // A single field of 16 characters is longer than the 12-character cut, but it is kept whole
    // because there is no comma to cut at.
    EXPECT_EQ(SortFieldOf("X", "X=ABCDEFGHIJKLMNOP"), "ABCDEFGHIJKLMNOP");  // never half a name
}

class FArrayTest : public ::testing::Test {
protected:
    // Modal windows shown during a test go to the handler set with onModal, and that handler's
    // return value becomes the result of the show.
    qx::ScopedScriptedPresenter presenter;
    QWidget screen;

    // The picker takes its caption from this parent's title, as checked inside pickRow.
    void SetUp() override { screen.setWindowTitle("凭证设置"); }

    // Answers the next modal picker by choosing row `row` and pressing OK.
    void pickRow(int row, QStringList* seenCodes = nullptr)
    {
        // The handler runs while PickFromList is showing the picker, so the grid is already filled
        // when it is read here.
        presenter->onModal([row, seenCodes](QWidget* window) {
            auto* picker = qobject_cast<TfrmFArray*>(window);
            EXPECT_EQ(picker, frmFArray);  // the global holds the picker while shown
            EXPECT_EQ(picker->Caption(), "凭证设置");
            if (seenCodes)
                for (int r = 0; r < picker->StringGrid1->rowCount(); ++r)
                    *seenCodes << (picker->StringGrid1->item(r, 0) ? picker->StringGrid1->item(r, 0)->text() : "");
            // Column 1 is the name column, and the name in the current row is what PickFromList
            // hands back as the selection.
            picker->StringGrid1->setCurrentCell(row, 1);
            // Clicking OK sets the picker's modal result to mrOk, and the handler returns that
            // value as the result of the show.
            picker->btnOK->click();
            return picker->ModalResult();
        });
    }
};

TEST_F(FArrayTest, IsBuiltAsDesigned)
{
    // Created directly rather than through PickFromList, so the test must free it itself at the
    // end.
    QPointer<TfrmFArray> picker = CreateForm<TfrmFArray>(&screen);
    EXPECT_EQ(picker->pg1->currentIndex(), 0);
    // The page tabs are hidden, so pages change only from code, as the sort tests do with
    // setCurrentIndex.
    EXPECT_TRUE(picker->pg1->tabBar()->isHidden());
    EXPECT_EQ(picker->btnOK->text(), "确定");
    EXPECT_TRUE(picker->btnOK->isDefault());
    EXPECT_EQ(picker->btnOK->ModalResult(), qx::mrOk);
    EXPECT_EQ(picker->btnCancel->text(), "取消");
    EXPECT_TRUE(picker->btnCancel->Cancel());
    EXPECT_EQ(picker->btnCancel->ModalResult(), qx::mrCancel);
    EXPECT_EQ(picker->Panel2->height(), 53);
    EXPECT_EQ(picker->ListBox1->CheckStyle(), 0);
    EXPECT_EQ(picker->ListBox2->CheckStyle(), 4);
    // Each designed component must be findable by its object name through the ownership lookup.
    for (const char* name : {"Panel2", "btnOK", "btnCancel", "pg1", "TabSheet1", "TabSheet2", "StringGrid1", "ListBox1",
                             "ListBox2", "SpeedButton1", "SpeedButton2"})
        EXPECT_NE(qx::findComponent(picker, name), nullptr) << name;
    picker->Free();
}

TEST_F(FArrayTest, PickingGivesTheCellAndFreesThePicker)
{
    QStringList seen;
    pickRow(1, &seen);
    QString selected = "unchanged";
    EXPECT_TRUE(TfrmFArray::PickFromList(&screen, textArray({" 1101 ", "1102"}), textArray({"库存现金 ", "银行存款"}),
                                         selected));
    // The spaces around " 1101 " are gone in the grid, and row 1's name comes back as the
    // selection.
    EXPECT_EQ(seen, (QStringList{"1101", "1102"}));  // trimmed
    EXPECT_EQ(selected, "银行存款");
    // The global is cleared and the screen owns no components after the pick, so the picker was
    // freed.
    EXPECT_EQ(frmFArray, nullptr);
    EXPECT_EQ(qx::componentCount(&screen), 0);  // freed after the pick
}

TEST_F(FArrayTest, ValueThatIsNoArrayShowsOneRow)
{
    QStringList seen;
    pickRow(0, &seen);
    QString selected;
    // A scalar Variant is shown as a list of one row.
    EXPECT_TRUE(TfrmFArray::PickFromList(&screen, Variant("1101"), Variant("库存现金"), selected));
    EXPECT_EQ(seen, QStringList{"1101"});
    EXPECT_EQ(selected, "库存现金");
}

TEST_F(FArrayTest, CancelLeavesTheSelectionAndFreesThePicker)
{
    presenter->onModal([](QWidget* window) {
        auto* picker = qobject_cast<TfrmFArray*>(window);
        picker->btnCancel->click();
        return picker->ModalResult();
    });
    QString selected = "kept";
    // Cancel makes PickFromList return false and leave the caller's string untouched.
    EXPECT_FALSE(TfrmFArray::PickFromList(&screen, textArray({"1101"}), textArray({"库存现金"}), selected));
    EXPECT_EQ(selected, "kept");
    EXPECT_EQ(frmFArray, nullptr);
    EXPECT_EQ(qx::componentCount(&screen), 0);
}

TEST_F(FArrayTest, FailureWhileShownStillFreesThePicker)
{
    // The exception leaves PickFromList, yet the picker is still freed and the global is still
    // cleared.
    presenter->onModal([](QWidget*) -> int { throw std::runtime_error("window failed"); });
    QString selected;
    EXPECT_THROW(TfrmFArray::PickFromList(&screen, textArray({"1101"}), textArray({"x"}), selected),
                 std::runtime_error);
    EXPECT_EQ(frmFArray, nullptr);
    EXPECT_EQ(qx::componentCount(&screen), 0);
}

TEST_F(FArrayTest, NamesShorterThanCodesAndOddValuesGiveEmptyCells)
{
    QList<QString> cells;
    presenter->onModal([&cells](QWidget* window) {
        auto* picker = qobject_cast<TfrmFArray*>(window);
        for (int r = 0; r < picker->StringGrid1->rowCount(); ++r) cells << picker->StringGrid1->item(r, 1)->text();
        // The handler returns Cancel without clicking anything; only the cells it read matter
        // here.
        return int(qx::mrCancel);
    });
    QString selected;
    // Three codes but only one name: the rows follow the codes, and names past the end of their
    // list show as empty cells.
    TfrmFArray::PickFromList(&screen, Variant::array({Variant("1"), Variant::null(), Variant("3")}), textArray({"one"}),
                             selected);
    EXPECT_EQ(cells, (QList<QString>{"one", "", ""}));
}

TEST_F(FArrayTest, SortPageBuildsTheOrderOnOk)
{
    QPointer<TfrmFArray> picker = CreateForm<TfrmFArray>(&screen);
    picker->FSortFieldMap = "单别=MB001\n单号=MB002";
    picker->ListBox1->SetItems({"单别", "单号", "日期"});
    picker->ListBox1->item(0)->setSelected(true);
    picker->ListBox1->item(1)->setSelected(true);
    // SpeedButton1 copies the items selected in ListBox1 to ListBox2, skipping items that ListBox2
    // already holds.
    picker->SpeedButton1->Click();
    picker->SpeedButton1->Click();  // already there: not added twice
    EXPECT_EQ(picker->ListBox2->Items(), (QStringList{"单别", "单号"}));

    picker->pg1->setCurrentIndex(1);
    picker->show();  // item positions exist once the list is laid out
    QApplication::processEvents();
    // A checked item sorts descending, so 单号 becomes MB002 DESC.
    picker->ListBox2->SetChecked(1, true);
    picker->ListBox2->setCurrentRow(1);
    // The drop at item 0's centre moves the current row, 单号, to position 0, and 单别 slides down to
    // row 1.
    picker->ListBox2DragDrop(picker->ListBox2, picker->ListBox2,
                             picker->ListBox2->visualItemRect(picker->ListBox2->item(0)).center());
    EXPECT_EQ(picker->ListBox2->Items(), (QStringList{"单号", "单别"}));
    EXPECT_TRUE(picker->ListBox2->Checked(0));  // the check moves with the item

    // OK pressed while the sort page is current builds FSortOrder from ListBox2 and leaves
    // FSelected empty.
    presenter->onModal([](QWidget* window) {
        auto* p = qobject_cast<TfrmFArray*>(window);
        p->pg1->setCurrentIndex(1);
        p->btnOK->click();
        return p->ModalResult();
    });
    EXPECT_EQ(picker->ShowModal(), qx::mrOk);
    EXPECT_EQ(picker->FSortOrder, "MB002 DESC,MB001 ASC");
    EXPECT_TRUE(picker->FSelected.isEmpty());
    picker->Free();
}

TEST_F(FArrayTest, SortListAcceptsDragsFromItselfOnlyAndRemovesAtTheCursor)
{
    QPointer<TfrmFArray> picker = CreateForm<TfrmFArray>(&screen);
    picker->ListBox2->SetItems({"a", "b", "c"});
    picker->pg1->setCurrentIndex(1);
    picker->show();
    QApplication::processEvents();
    // The sort list accepts a drag only when the source is the list itself.
    EXPECT_TRUE(picker->ListBox2DragOver(picker->ListBox2, picker->ListBox2));
    EXPECT_FALSE(picker->ListBox2DragOver(picker->ListBox2, picker->ListBox1));

    picker->ListBox2->setCurrentRow(0);
    // A drop point below the last item moves the current item to the end, so a, b, c becomes b, c,
    // a.
    picker->ListBox2DragDrop(picker->ListBox2, picker->ListBox2, QPoint(5, 5000));  // below the last item
    EXPECT_EQ(picker->ListBox2->Items(), (QStringList{"b", "c", "a"}));
    picker->ListBox2DragDrop(picker->ListBox2, picker->ListBox1, QPoint(5, 1));  // from elsewhere: nothing
    EXPECT_EQ(picker->ListBox2->Items(), (QStringList{"b", "c", "a"}));

    picker->ListBox2->setCurrentRow(1);
    // SpeedButton2 removes the current row, here c.
    picker->SpeedButton2->Click();
    EXPECT_EQ(picker->ListBox2->Items(), (QStringList{"b", "a"}));
    picker->Free();
}

TEST_F(FArrayTest, PickerStaysWithinTheScreen)
{
    QSize shown;
    presenter->onModal([&shown](QWidget* window) {
        shown = window->size();
        return int(qx::mrCancel);
    });
    QStringList many;
    // Each row is 120 distinct CJK characters, which count twice, far wider and taller than any
    // screen, so both dimensions must stop at the screen less 50.
    for (int i = 0; i < 200; ++i) many << QString(120, QChar(0x4E00 + i));
    QString selected;
    TfrmFArray::PickFromList(&screen, textArray(many), textArray(many), selected);
    const QSize screenSize = QGuiApplication::primaryScreen()->geometry().size();
    EXPECT_EQ(shown.width(), screenSize.width() - 50);
    EXPECT_EQ(shown.height(), screenSize.height() - 50);
}

}  // namespace

namespace {

// A Traditional-Chinese installation: the host configuration in a temporary
// folder asks for a Big5 interface over a GB database.
class Big5Installation {
public:
    // The earlier values of both environment variables are kept so the destructor can put them
    // back.
    Big5Installation() : m_oldRegistry(qgetenv("QX_REGISTRY")), m_oldAcp(qgetenv("QX_ACP"))
    {
        // The registry file points ClientPath at the temporary folder, so the host configuration
        // file written next is read from there.
        write("registry.ini",
              QStringLiteral("[HKEY_LOCAL_MACHINE\\Software\\QRX\\Stagehand]\nClientPath=%1/\n").arg(m_folder.path()));
        // The interface code page differs from the database code page, which is what asks for
        // conversion of the interface texts.
        write("StagehandC.ini", "[CodePage]\nUICodePage=950\nDBCodePage=936\n");
        qputenv("QX_REGISTRY", QFile::encodeName(m_folder.filePath("registry.ini")));
        qputenv("QX_ACP", "936");
        // The registry is reloaded so the new environment takes effect for the forms created
        // afterwards.
        qx::Registry::reload();
    }
    ~Big5Installation()
    {
        // Restoring and reloading lets later tests see the earlier configuration; QTemporaryDir
        // deletes the folder when it is destroyed.
        qputenv("QX_REGISTRY", m_oldRegistry);
        qputenv("QX_ACP", m_oldAcp);
        qx::Registry::reload();
    }

private:
    void write(const char* name, const QString& text)
    {
        QFile file(m_folder.filePath(name));
        if (file.open(QIODevice::WriteOnly)) file.write(text.toUtf8());
    }
    QTemporaryDir m_folder;
    QByteArray m_oldRegistry;
    QByteArray m_oldAcp;
};

TEST(DialogBig5Test, DialogsShowTheirDesignedTextsInBig5)
{
    qx::ScopedScriptedPresenter presenter;
    Big5Installation installation;
    QWidget screen;
    // The title is already in traditional characters, so the picker's caption needs no conversion.
    screen.setWindowTitle("憑證設置");

    // The dialog base converts its components once it is created.
    struct TfrmNoteDialog : TfrmQXDialog {
        // The label is owned by the dialog so the conversion done at creation reaches it.
        TfrmNoteDialog()
        {
            label = new TDialogLabel(this);
            label->setObjectName("lblNote");
            qx::setOwner(label, this);
            label->setText("会计凭证");
        }
        TDialogLabel* label = nullptr;
    };
    QPointer<TfrmNoteDialog> dialog = CreateForm<TfrmNoteDialog>();
    // Mode 2 is the Big5 conversion mode, the same value the status window test sets by hand.
    if (!dialog->QxConverter || dialog->QxConverter->UIConvertMode() != 2)
        GTEST_SKIP() << "the host configuration gives no Big5 interface";
    // The simplified text set in the constructor has been turned into traditional characters.
    EXPECT_EQ(dialog->label->text(), "會計憑證");
    dialog->Free();

    // The picker converts its texts before it is shown.
    QString okCaption, sortCaption;
    // The captions are read while the picker is shown, after it has converted them.
    presenter->onModal([&](QWidget* window) {
        auto* picker = qobject_cast<TfrmFArray*>(window);
        okCaption = picker->btnOK->text();
        sortCaption = picker->Label1->text();
        return int(qx::mrCancel);
    });
    QString selected;
    TfrmFArray::PickFromList(&screen, Variant("1101"), Variant("库存现金"), selected);
    EXPECT_EQ(okCaption, "確定");
    EXPECT_EQ(sortCaption, "設置排序字段");
}

}  // namespace
