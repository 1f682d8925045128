// The quick locate component and its window over a grid of voucher
// settings, without a screen around them.

#include "VoucherDataFixture.h"
#include "controls/BtChkBox.h"
#include "controls/FDBGrid.h"
#include "controls/QxRadioGroup.h"
#include "controls/QxSearch.h"
#include "controls/SearchDlg.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/ScriptedPresenter.h"

#include <QComboBox>
#include <QMetaProperty>
#include <QPushButton>

#include <functional>

namespace {

// Each test gets a grid on the fixture's data source, a search component bound to that grid, and a
// scripted presenter. SetUp adds five records whose MB002 codes run 5101 to 5301 and leaves the
// cursor on the first.
class SearchDialogTest : public VoucherData {
protected:
    TFDBGrid grid;
    TqxSearchDialog search;
    // The presenter takes the modal run of the search window through onModal and collects the
    // messages shown, read back with messageTexts and messages.
    qx::ScopedScriptedPresenter presenter;

    void SetUp() override
    {
        VoucherData::SetUp();
        for (const char* type : {"5101", "5102", "5201", "5202", "5301"}) addRecord(type, "Y", "1");
        grid.SetDataSource(&source);
        search.SetSearchGrid(&grid);
        dataSet.first();
    }

    // Runs Execute; `inDialog` works the shown window.
    bool execute(const std::function<void(TfrmSearchDlg&)>& inDialog)
    {
        // The handler receives the window Execute runs modally, shows it so its controls act as
        // visible, runs the test's steps and closes it. It answers mrCancel whatever happened,
        // even when the window has the wrong type and the test has already failed.
        presenter->onModal([inDialog](QWidget* window) {
            auto* dialog = qobject_cast<TfrmSearchDlg*>(window);
            EXPECT_NE(dialog, nullptr);
            if (!dialog) return int(qx::mrCancel);
            dialog->show();
            inDialog(*dialog);
            dialog->close();
            return int(qx::mrCancel);
        });
        return search.Execute();
    }

    // Picks the field by its shown label, types the text and presses Next, the same path a person
    // takes through the window.
    static void searchFor(TfrmSearchDlg& dialog, const QString& label, const QString& text)
    {
        dialog.cbbFields->setCurrentIndex(dialog.cbbFields->findText(label));
        dialog.cbbText->setEditText(text);
        dialog.btnNext->click();
    }
};

TEST_F(SearchDialogTest, FieldListIsSortedByLabelOrKeptInFieldOrder)
{
    // These are the display labels in field order. Sorting them must change the order, or the test
    // could not tell the two modes apart.
    const QStringList byOrder = {"单别", "同单号科目汇总", "凭证开立方式", "Done"};
    QStringList byLabel = byOrder;
    std::sort(byLabel.begin(), byLabel.end());
    ASSERT_NE(byLabel, byOrder);
    for (const TSearchSortFields order : {sfSortByFieldName, sfSortByFieldNo}) {
        search.FSortFields = order;
        QStringList labels, names;
        int chosen = -1;
        execute([&](TfrmSearchDlg& dialog) {
            for (int i = 0; i < dialog.cbbFields->count(); ++i) labels << dialog.cbbFields->itemText(i);
            // FieldNames runs parallel to the combo items, so in both modes each name must belong
            // to the label at the same position. The first item starts selected.
            names = dialog.FieldNames;
            chosen = dialog.cbbFields->currentIndex();
        });
        EXPECT_EQ(labels, order == sfSortByFieldName ? byLabel : byOrder);
        ASSERT_EQ(names.size(), labels.size());
        for (int i = 0; i < names.size(); ++i)
            EXPECT_EQ(dataSet.fieldByName(names[i])->displayLabel(), labels[i]) << "names stay with their labels";
        EXPECT_EQ(chosen, 0);
    }
}

TEST_F(SearchDialogTest, EveryRunStartsFromThePropertiesAndTheLastText)
{
    // These properties are set on the component, not the window; each run copies them into the new
    // window.
    search.FCaption = QStringLiteral("Locate");
    search.FCaseSensitive = true;
    search.FDirection = sdBackward;
    search.FOrigin = soFromBeginning;
    bool ok = execute([](TfrmSearchDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Locate"));
        EXPECT_TRUE(dialog.chkCase->Checked());
        EXPECT_FALSE(dialog.chkWholeWords->Checked());
        EXPECT_TRUE(dialog.rbBackward->isChecked());
        EXPECT_TRUE(dialog.rbBeginning->isChecked());
        EXPECT_TRUE(dialog.SearchText().isEmpty());
        // Unchecking Case in the window does not change FCaseSensitive, and the second run shows
        // it checked again. The typed text is kept as LastSearchText and offered next time.
        dialog.chkCase->SetChecked(false);
        dialog.cbbText->setEditText(QStringLiteral("52"));
        dialog.btnNext->click();
    });
    EXPECT_FALSE(ok) << "no button closes with OK";
    EXPECT_EQ(search.LastSearchText(), QStringLiteral("52"));
    ok = execute([](TfrmSearchDlg& dialog) {
        EXPECT_EQ(dialog.SearchText(), QStringLiteral("52"));
        EXPECT_TRUE(dialog.chkCase->Checked()) << "reset from the property";
    });
    EXPECT_FALSE(ok);
}

TEST_F(SearchDialogTest, BlankTextIsToldOnlyWithMessagesOn)
{
    // Starting at record 2 shows that a blank search moves nothing.
    dataSet.setRecNo(2);
    bool afterSearchFound = true;
    int afterSearches = 0;
    search.AfterSearch = [&](TfrmSearchDlg*, bool& found) {
        afterSearchFound = found;
        ++afterSearches;
    };
    // With messages on, blank text is reported and the search is skipped, AfterSearch included.
    execute([](TfrmSearchDlg& dialog) { searchFor(dialog, QStringLiteral("单别"), QString()); });
    EXPECT_EQ(presenter->messageTexts(), QStringList{QStringLiteral("The search string cannot be blank.")});
    EXPECT_EQ(afterSearches, 0) << "no search was made";

    presenter->clear();
    // With messages off no message appears, but the blank search still runs as a failed one.
    // AfterSearch fires once with found false and the cursor stays at 2.
    search.FShowMessages = false;
    execute([](TfrmSearchDlg& dialog) { searchFor(dialog, QStringLiteral("单别"), QString()); });
    EXPECT_TRUE(presenter->messageTexts().isEmpty());
    EXPECT_EQ(afterSearches, 1);
    EXPECT_FALSE(afterSearchFound);
    EXPECT_EQ(dataSet.recNo(), 2);
}

TEST_F(SearchDialogTest, NotFoundIsToldWithTheTextOfTheUsersMessages)
{
    TQxUserIntl intl;
    // The %s in the user's not-found text is replaced by the searched text, and the message is
    // shown as information.
    intl.UserMessages()->SetSearchedTextNotFound(QStringLiteral("«%s» is nowhere"));
    search.SetUserIntl(&intl);
    execute([](TfrmSearchDlg& dialog) { searchFor(dialog, QStringLiteral("单别"), QStringLiteral("99")); });
    EXPECT_EQ(presenter->messageTexts(), QStringList{QStringLiteral("«99» is nowhere")});
    EXPECT_EQ(presenter->messages().first().kind, qx::DialogKind::Information);
}

TEST_F(SearchDialogTest, TheFieldsAndCaptionsOfTheUsersTextsReachTheWindow)
{
    TQxUserIntl intl;
    // Captions in the user's dialog info replace the window's defaults. One left unset keeps its
    // default, as the Close button shows.
    intl.UserDialogInfo()->BtnNext = QStringLiteral("下一个(&N)");
    intl.UserDialogInfo()->RbFromCursor = QStringLiteral("从当前位置查找(&F)");
    search.SetUserIntl(&intl);
    QStringList selected;
    // OnSelectField receives the field name and its label when a field is picked in the combo.
    search.OnSelectField = [&](TfrmSearchDlg*, const QString& name, const QString& label) {
        selected << name + QLatin1Char('=') + label;
    };
    execute([](TfrmSearchDlg& dialog) {
        EXPECT_EQ(dialog.btnNext->text(), QStringLiteral("下一个(&N)"));
        EXPECT_EQ(dialog.rbCursor->text(), QStringLiteral("从当前位置查找(&F)"));
        EXPECT_EQ(dialog.btnClose->text(), QStringLiteral("Cl&ose"));
        dialog.cbbFields->setCurrentIndex(dialog.cbbFields->findText(QStringLiteral("凭证开立方式")));
    });
    // Only the pick made inside the window is reported; the opening selection of the first field
    // produced no call.
    EXPECT_EQ(selected, QStringList{QStringLiteral("MB048=凭证开立方式")});
}

TEST_F(SearchDialogTest, WithoutAnOpenDataSetThereIsNothingToSearch)
{
    TQxUserIntl intl;
    intl.UserMessages()->SetDataSetMessage(QStringLiteral("没有可查找的资料"));
    // Execute on a closed data set raises ESearchError before any window opens. Once user texts
    // are set, the error carries their data set message.
    dataSet.close();
    EXPECT_THROW(search.Execute(), ESearchError);
    search.SetUserIntl(&intl);
    try {
        search.Execute();
        ADD_FAILURE() << "an inactive dataset was searched";
    } catch (const ESearchError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("没有可查找的资料"));
    }
    // Without a grid CheckDataSet raises too, even with the data set open again. None of these
    // calls opened a modal window.
    search.SetSearchGrid(nullptr);
    dataSet.open();
    EXPECT_THROW(search.CheckDataSet(), ESearchError) << "no grid";
    EXPECT_TRUE(presenter->modalWindows().isEmpty());
}

TEST_F(SearchDialogTest, AnUnknownFieldRaisesAndLeavesTheCursorAndControlsAsTheyWere)
{
    // Search takes a request directly, with no window involved.
    dataSet.setRecNo(3);
    TSearchRequest request;
    request.Text = QStringLiteral("51");
    request.FieldName = QStringLiteral("NOSUCHFIELD");
    // The unknown field makes Search throw, yet the cursor is back at 3 and the data set's
    // controls are enabled again.
    EXPECT_ANY_THROW(search.Search(request));
    EXPECT_EQ(dataSet.recNo(), 3);
    EXPECT_FALSE(dataSet.controlsDisabled());
    request.FieldName = QStringLiteral("MB002");
    // FromBeginning starts at record 1, whose code 5101 matches 51.
    request.FromBeginning = true;
    EXPECT_TRUE(search.Search(request));
    EXPECT_EQ(dataSet.recNo(), 1);
    EXPECT_FALSE(dataSet.controlsDisabled());
}

TEST_F(SearchDialogTest, AnEditIsPostedBeforeTheSearch)
{
    dataSet.setRecNo(5);
    // The record is in edit state with an unposted change. Search posts it first, so 5999 is found
    // on record 5 and the data set is back in browse.
    dataSet.edit();
    field("MB002")->setText(QStringLiteral("5999"));
    TSearchRequest request;
    request.Text = QStringLiteral("5999");
    request.FieldName = QStringLiteral("MB002");
    request.FromBeginning = true;
    EXPECT_TRUE(search.Search(request));
    EXPECT_EQ(dataSet.state(), qx::dsBrowse);
    EXPECT_EQ(dataSet.recNo(), 5);
}

// The search compares what the grid shows, by the column's rule: a field's
// display text, but the stored text where the column shows a check box.
TEST_F(SearchDialogTest, TheSearchComparesTheTextTheGridShowsForTheColumn)
{
    // For a stored 1 the display text becomes 1:逐张 while the plain text stays 1, so the two texts
    // differ. Since 逐张 finds 1:逐张, a match need not start at the beginning of the field's text.
    field("MB048")->setOnGetText([](qx::Field& sender, QString& text, bool displayText) {
        text = sender.asString() == QLatin1String("1") && displayText ? QStringLiteral("1:逐张") : sender.asString();
    });
    const struct {
        const char* name;
        QStringList controlType;
        const char* text;
        bool found;
    } cases[] = {
        {"display text", {}, "逐张", true},
        {"check box: not its display text", {QStringLiteral("MB048;CheckBox;1;2")}, "逐张", false},
        {"check box: the stored text", {QStringLiteral("MB048;CheckBox;1;2")}, "1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The entry MB048;CheckBox;1;2 makes that column a check box, and an empty list returns it
        // to plain text.
        dataSet.setControlType(c.controlType);
        dataSet.setRecNo(2);
        TSearchRequest request;
        request.Text = QString::fromUtf8(c.text);
        request.FieldName = QStringLiteral("MB048");
        request.FromBeginning = true;
        EXPECT_EQ(search.Search(request), c.found);
        EXPECT_EQ(dataSet.recNo(), c.found ? 1 : 2) << "found: the first record; else the cursor stays";
    }
}

// Where a search lands, by direction and origin, over the records 5101,
// 5102, 5201, 5202, 5301: the same whether a scroll handler watches the
// cursor walk from record to record or nothing does and the records are
// read where they lie.
TEST_F(SearchDialogTest, DirectionAndOriginDecideWhereTheSearchLands)
{
    // Forward without FromBeginning starts at the record after the cursor, so the current record
    // is never matched. FromBeginning scans from the first record, or backward from the last, and
    // includes the current one. A failed search leaves the cursor where it started.
    const struct {
        const char* name;
        int startAt;
        const char* text;
        bool backward;
        bool fromBeginning;
        int landsOn;  // the record number after the search
        bool found;
    } cases[] = {
        {"forward: the next record on", 2, "52", false, false, 3, true},
        {"forward: not the current record", 3, "5201", false, false, 3, false},
        {"forward from the last record", 5, "51", false, false, 5, false},
        {"forward from the beginning: the current record counts", 5, "53", false, true, 5, true},
        {"forward from the beginning", 3, "5101", false, true, 1, true},
        {"backward: the record before on", 4, "51", true, false, 2, true},
        {"backward from the first record", 1, "51", true, false, 1, false},
        {"backward from the end", 1, "52", true, true, 4, true},
        {"nowhere", 3, "99", false, true, 3, false},
    };
    for (const bool watched : {false, true}) {
        // The first pass has no AfterScroll handler and the second an empty one, which is enough
        // to change how the search moves; the results must agree either way.
        dataSet.setHandler(qx::DataSetEvent::AfterScroll,
                           watched ? qx::ClientDataSet::NotifyEvent([](qx::ClientDataSet&) {}) : nullptr);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (watched ? " (walked)" : " (read in place)"));
            dataSet.setRecNo(c.startAt);
            TSearchRequest request;
            request.Text = QString::fromUtf8(c.text);
            request.FieldName = QStringLiteral("MB002");
            request.Backward = c.backward;
            request.FromBeginning = c.fromBeginning;
            EXPECT_EQ(search.Search(request), c.found);
            EXPECT_EQ(dataSet.recNo(), c.landsOn);
            EXPECT_FALSE(dataSet.controlsDisabled());
        }
    }
}

// A screen's scroll handler sees every record the search passes, as it
// would if the person stepped through them.
TEST_F(SearchDialogTest, AScrollHandlerSeesEveryRecordTheSearchPasses)
{
    QList<int> seen;
    dataSet.setHandler(qx::DataSetEvent::AfterScroll, [&seen](qx::ClientDataSet& set) { seen << set.recNo(); });
    TSearchRequest request;
    request.Text = QStringLiteral("5202");
    request.FieldName = QStringLiteral("MB002");
    EXPECT_TRUE(search.Search(request));
    // The search starts at record 1 and reports records 2, 3 and 4 as it steps through them,
    // stopping on the match. Record 1 is not reported, since the cursor never moves onto it.
    EXPECT_EQ(seen, (QList<int>{2, 3, 4}));
    EXPECT_EQ(dataSet.recNo(), 4);
}

TEST(QxUserIntl, AssigningCopiesEveryText)
{
    TQxUserIntl source;
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(13);
    source.SetDialogFont(font);
    source.UserMessages()->SetSearchedTextBlank(QStringLiteral("blank"));
    source.UserMessages()->SetSearchedTextNotFound(QStringLiteral("none %s"));
    source.UserMessages()->SetDataSetMessage(QStringLiteral("no data"));
    const QMetaObject& info = TQxUserDialogInfo::staticMetaObject;
    // propertyOffset skips inherited properties, so only TQxUserDialogInfo's own are written, each
    // with a distinct caption. The count check fails when one is added, which keeps the copy check
    // below covering every one.
    for (int i = info.propertyOffset(); i < info.propertyCount(); ++i)
        ASSERT_TRUE(info.property(i).write(source.UserDialogInfo(), QStringLiteral("caption %1").arg(i)));
    ASSERT_EQ(info.propertyCount() - info.propertyOffset(), 13);

    TQxUserIntl copy;
    copy.Assign(source);
    EXPECT_EQ(copy.DialogFont(), font);
    EXPECT_EQ(copy.UserMessages()->SearchedTextBlank(), QStringLiteral("blank"));
    // NotFoundText puts its argument in place of %s in the copied text.
    EXPECT_EQ(copy.UserMessages()->NotFoundText(QStringLiteral("X")), QStringLiteral("none X"));
    EXPECT_EQ(copy.UserMessages()->DataSetMessage(), QStringLiteral("no data"));
    for (int i = info.propertyOffset(); i < info.propertyCount(); ++i)
        EXPECT_EQ(info.property(i).read(copy.UserDialogInfo()).toString(), QStringLiteral("caption %1").arg(i));
    // Assign gives the copy its own messages object rather than pointing at the source's.
    EXPECT_NE(copy.UserMessages(), source.UserMessages()) << "a copy, not a share";
}

}  // namespace
