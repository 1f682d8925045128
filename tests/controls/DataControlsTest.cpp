/*
 * Tests the data-aware controls on the VoucherData fixture's dataset and source. It first checks
 * the free functions CheckStateFromText, which matches a text against semicolon-separated lists,
 * and RadioButtonValue, which picks a button's value. A check box, a radio group and an edit are
 * then each bound to a field through SetDataSource and SetDataField. Each test adds a record,
 * drives the control by clicks, keys or calls, and reads back both the control and the posted
 * field. Changing a control moves the dataset into edit, a read-only dataset leaves the control as
 * it was, and Escape brings back the field's value.
 */
#include "InputEvents.h"
#include "VoucherDataFixture.h"
#include "controls/DBLabel.h"
#include "controls/FDbChkBox.h"
#include "controls/QrxEdit.h"
#include "controls/QxDBRadioGroup.h"
#include "platform/core/Abort.h"
#include "platform/core/Component.h"
#include "platform/core/Exception.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/ScriptedPresenter.h"

#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>

TEST(CheckStateFromText, ComparesWithEveryEntryIgnoringCase)
{
    struct Case {
        const char* text;
        const char* checked;
        const char* unchecked;
        TCheckBoxState state;
    };
    // A text that matches neither list, the empty one included, gives cbGrayed. A list such as
    // "Y;T" accepts any of its entries, and case is ignored.
    const Case cases[] = {
        {"Y", "Y", "N", cbChecked},       {"y", "Y", "N", cbChecked}, {"n", "Y", "N", cbUnchecked},
        {"X", "Y", "N", cbGrayed},        {"", "Y", "N", cbGrayed},   {"t", "Y;T", "N;F", cbChecked},
        {"F", "Y;T", "N;F", cbUnchecked}, {"1", "1", "0", cbChecked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CheckStateFromText(c.text, c.checked, c.unchecked), c.state);
    }
}

TEST(RadioButtonValue, TakesValuesThenItems)
{
    const QStringList items{"a", "b", "c"};
    // A non-empty value wins. Index 1 has an empty value, so it falls back to item "b". Index 2 is
    // past the two values and takes item "c". Index 3 is past the items but still takes value "4".
    // Index 5 is beyond both and gives an empty string.
    EXPECT_EQ(RadioButtonValue(items, {"1", "2"}, 0), "1");
    EXPECT_EQ(RadioButtonValue(items, {"1", ""}, 1), "b");
    EXPECT_EQ(RadioButtonValue(items, {"1", "2"}, 2), "c");
    EXPECT_EQ(RadioButtonValue(items, {"1", "2", "3", "4"}, 3), "4");
    EXPECT_EQ(RadioButtonValue(items, {}, 5), "");
}

// --- check box ----------------------------------------------------------------

class DataCheckBox : public VoucherData {
protected:
    TFDbCheckBox box;

    void SetUp() override
    {
        VoucherData::SetUp();
        box.SetDataSource(&source);
        box.SetDataField("MB021");
    }
};

TEST_F(DataCheckBox, ShowsTheFieldsFlag)
{
    struct Case {
        const char* stored;
        TCheckBoxState shown;
    };
    // Unlike CheckStateFromText with "Y" and "N", the bound box shows an empty stored flag as
    // unchecked rather than grayed.
    for (const Case& c : {Case{"Y", cbChecked}, Case{"y", cbChecked}, Case{"N", cbUnchecked}, Case{"X", cbGrayed},
                          Case{"", cbUnchecked}}) {
        SCOPED_TRACE(c.stored);
        addRecord("A1", c.stored, "1");
        EXPECT_EQ(box.State(), c.shown);
    }
    EXPECT_EQ(box.Caption(), QString::fromUtf8("同单号科目汇总")) << "the caption follows the field";
}

TEST_F(DataCheckBox, MapsABooleanFieldToItsValue)
{
    addRecord("A1", "Y", "1");
    // Rebinding to DONE re-reads the box: the unset boolean shows unchecked, setting it true shows
    // checked, and Toggle writes false back.
    box.SetDataField("DONE");
    EXPECT_EQ(box.State(), cbUnchecked);
    dataSet.edit();
    field("DONE")->setAsBoolean(true);
    EXPECT_EQ(box.State(), cbChecked);
    box.Toggle();
    dataSet.post();
    EXPECT_FALSE(field("DONE")->asBoolean());
}

TEST_F(DataCheckBox, ToggleEditsTheRecordAndWritesTheFirstValue)
{
    // With "Y;T" as the checked list, checking writes the list's first entry, Y.
    box.SetValueChecked("Y;T");
    addRecord("A1", "N", "1");
    ASSERT_EQ(dataSet.state(), qx::dsBrowse);
    // A click at (5, 8), near the box's left edge, toggles it, and the toggle itself moves the
    // browsing dataset into edit.
    clickAt(&box, {5, 8});
    EXPECT_EQ(dataSet.state(), qx::dsEdit);
    EXPECT_EQ(box.State(), cbChecked);
    dataSet.post();
    EXPECT_EQ(field("MB021")->asString(), "Y");
}

TEST_F(DataCheckBox, WritingAGrayedBoxClearsTheField)
{
    addRecord("A1", "X", "1");
    ASSERT_EQ(box.State(), cbGrayed);
    // The grayed state is reached by toggling only once AllowGrayed is set, and posting a grayed
    // box stores null.
    box.SetAllowGrayed(true);
    dataSet.edit();
    box.Toggle();  // grayed -> checked
    box.Toggle();  // checked -> unchecked
    box.Toggle();  // unchecked -> grayed
    dataSet.post();
    EXPECT_TRUE(field("MB021")->isNull());
}

TEST_F(DataCheckBox, DoesNotChangeWhenTheDatasetRefusesToEdit)
{
    addRecord("A1", "N", "1");
    // When the dataset cannot enter edit, neither Toggle nor the space key changes the box or
    // fires OnClick.
    dataSet.setReadOnly(true);
    int clicks = 0;
    box.OnClick = [&](QObject*) { ++clicks; };
    box.Toggle();
    pressKey(&box, Qt::Key_Space, " ");
    EXPECT_EQ(box.State(), cbUnchecked);
    EXPECT_EQ(dataSet.state(), qx::dsBrowse);
    EXPECT_EQ(clicks, 0);
}

TEST_F(DataCheckBox, EscapeGoesBackToTheField)
{
    addRecord("A1", "N", "1");
    box.Toggle();
    ASSERT_EQ(box.State(), cbChecked);
    // Escape drops the toggled state and re-reads N from the field, so the post keeps N.
    pressKey(&box, Qt::Key_Escape);
    EXPECT_EQ(box.State(), cbUnchecked);
    dataSet.post();
    EXPECT_EQ(field("MB021")->asString(), "N");
}

// --- radio group --------------------------------------------------------------

class DataRadioGroup : public VoucherData {
protected:
    TQxDBRadioGroup group;

    void SetUp() override
    {
        VoucherData::SetUp();
        // Two items laid out in two columns, with values 1 and 2, bound to MB048.
        group.resize(163, 32);
        group.SetColumns(2);
        group.SetItems({QString::fromUtf8("逐张"), QString::fromUtf8("汇总")});
        group.SetValues({"1", "2"});
        group.SetDataSource(&source);
        group.SetDataField("MB048");
    }
};

TEST_F(DataRadioGroup, SelectsTheButtonOfTheFieldsValue)
{
    int clicks = 0;
    group.OnClick = [&](QObject*) { ++clicks; };
    // Each addRecord moves to a new record, and the group follows its MB048 value: 2 selects index
    // 1.
    addRecord("A1", "Y", "2");
    EXPECT_EQ(group.ItemIndex(), 1);
    addRecord("A2", "Y", "3");
    EXPECT_EQ(group.ItemIndex(), -1) << "a value not in Values selects none";
    addRecord("A3", "Y", "1");
    EXPECT_EQ(group.ItemIndex(), 0);
    EXPECT_EQ(clicks, 0) << "following the field is no click";
}

TEST_F(DataRadioGroup, AClickEditsTheRecordAndWritesTheButtonsValue)
{
    addRecord("A1", "Y", "1");
    int clicks = 0;
    group.OnClick = [&](QObject*) { ++clicks; };
    // A button click counts as one OnClick, unlike following the field, and writes the button's
    // value after putting the dataset in edit.
    group.Buttons()[1]->click();
    EXPECT_EQ(dataSet.state(), qx::dsEdit);
    EXPECT_EQ(group.Value(), "2");
    EXPECT_EQ(clicks, 1);
    dataSet.post();
    EXPECT_EQ(field("MB048")->asString(), "2");
}

TEST_F(DataRadioGroup, KeepsItsButtonWhenTheDatasetRefusesToEdit)
{
    addRecord("A1", "Y", "1");
    dataSet.setReadOnly(true);
    // When the edit is refused, the checked button goes back to the field's, so the index and each
    // button's own checked state still show value 1.
    group.Buttons()[1]->click();
    EXPECT_EQ(group.ItemIndex(), 0);
    EXPECT_TRUE(group.Buttons()[0]->isChecked());
    EXPECT_FALSE(group.Buttons()[1]->isChecked());
}

TEST_F(DataRadioGroup, EscapeGoesBackToTheField)
{
    addRecord("A1", "Y", "1");
    group.Buttons()[1]->click();
    // Escape sent to the clicked button reverts the whole group to the field's value.
    pressKey(group.Buttons()[1], Qt::Key_Escape);
    EXPECT_EQ(group.ItemIndex(), 0);
    dataSet.post();
    EXPECT_EQ(field("MB048")->asString(), "1");
}

// --- edits --------------------------------------------------------------------

class DataEdit : public VoucherData {
protected:
    // form holds both widgets, so other gives the edit a place to move the focus to when a test
    // leaves it.
    QWidget form;
    TQxBtnDBEdit* edit = new TQxBtnDBEdit(&form);
    QLineEdit* other = new QLineEdit(&form);

    void SetUp() override
    {
        VoucherData::SetUp();
        edit->SetDataSource(&source);
        edit->SetDataField("MB002");
        form.show();
        form.activateWindow();
        // Lets the show and activation be handled before a test calls setFocus.
        QApplication::processEvents();
    }
};

TEST_F(DataEdit, ShowsTheFieldAndWritesWhatIsTyped)
{
    addRecord("A1", "Y", "1");
    EXPECT_EQ(edit->text(), "A1");
    edit->setFocus();
    edit->selectAll();
    // The first key after selectAll replaces A1 and already puts the dataset in edit.
    pressKey(edit, Qt::Key_B, "B");
    EXPECT_EQ(dataSet.state(), qx::dsEdit);
    pressKey(edit, Qt::Key_2, "2");
    EXPECT_EQ(edit->text(), "B2");
    dataSet.post();
    EXPECT_EQ(field("MB002")->asString(), "B2");
}

TEST_F(DataEdit, SwallowsKeysWhenTheFieldCannotChange)
{
    addRecord("A1", "Y", "1");
    dataSet.setReadOnly(true);
    edit->setFocus();
    // With the dataset read-only the key is swallowed: the text stays and no edit starts.
    pressKey(edit, Qt::Key_B, "B");
    EXPECT_EQ(edit->text(), "A1");
    EXPECT_EQ(dataSet.state(), qx::dsBrowse);
}

TEST_F(DataEdit, EscapeGivesUpTheTypedText)
{
    addRecord("A1", "Y", "1");
    edit->setFocus();
    // end(false) moves the cursor to the end without selecting, so 9 is appended to A1.
    edit->end(false);
    pressKey(edit, Qt::Key_9, "9");
    ASSERT_EQ(edit->text(), "A19");
    pressKey(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->text(), "A1");
}

// MB002 holds 4 bytes of code page 936: a Chinese character takes two.
TEST_F(DataEdit, TypingStopsAtTheFieldsSizeInBytes)
{
    // 52021 stops at 4 bytes as 5202. 单别X uses 2 + 2 bytes, so X is dropped. 5单别 fits 1 + 2 bytes,
    // and another character would make 5. AB单别 fits 1 + 1 + 2.
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {{"52021", "5202"}, {"单别X", "单别"}, {"5单别", "5单"}, {"AB单别", "AB单"}};
    for (const auto& c : cases) {
        // Each case starts from an empty code, so the whole typed text is measured against the
        // limit.
        addRecord("", "Y", "1");
        edit->setFocus();
        edit->selectAll();
        // Each key is sent with key code 0 and only its text.
        for (QChar ch : QString::fromUtf8(c.typed)) pressKey(edit, 0, ch);
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.shown)) << c.typed;
        dataSet.post();
        EXPECT_EQ(field("MB002")->asString(), QString::fromUtf8(c.shown)) << c.typed;
    }
}

TEST_F(DataEdit, APastedTextIsCutToTheFieldsSizeWhenWritten)
{
    addRecord("A", "Y", "1");
    edit->setFocus();
    edit->end(false);
    // Pasting after A gets past the typing limit. A单别12 is cut only when it is written: A takes 1
    // byte and 单 takes 2, so 别 would make 5 and is dropped, and the edit then shows the stored
    // text.
    QApplication::clipboard()->setText(QStringLiteral("单别12"));
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(paste.matches(QKeySequence::Paste));
    QApplication::sendEvent(edit, &paste);
    EXPECT_EQ(dataSet.state(), qx::dsEdit);
    dataSet.post();
    EXPECT_EQ(field("MB002")->asString(), QString::fromUtf8("A单"));
    EXPECT_EQ(edit->text(), QString::fromUtf8("A单"));
}

TEST_F(DataEdit, LeavingWritesTheRecordAndAFailureBringsTheFocusBack)
{
    // The scripted presenter records the message texts it is given, so the test can read the
    // validation error.
    qx::ScopedScriptedPresenter presenter;
    addRecord("A1", "Y", "1");
    field("MB002")->setOnValidate([](qx::Field& f) {
        if (f.asString() == "BAD") throw qx::Exception("MB002 refused");
    });
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus()) << "the test window must be active";
    edit->selectAll();
    for (QChar c : QString("BAD")) pressKey(edit, c.unicode(), c);
    // Moving the focus away writes BAD to the field. The validate handler throws, the message is
    // reported, and the focus returns to the edit.
    other->setFocus();
    EXPECT_EQ(presenter->messageTexts(), QStringList{"MB002 refused"});
    EXPECT_TRUE(edit->hasFocus());

    edit->selectAll();
    pressKey(edit, Qt::Key_O, "O");
    // The valid O is written on leaving, so this time the focus can move.
    other->setFocus();
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(field("MB002")->asString(), "O") << "written on leaving, before any post";
}

// --- attached label ------------------------------------------------------------

TEST_F(VoucherData, AttachedLabelTakesTheCaptionOfTheControlsField)
{
    addRecord("A1", "Y", "1");
    QWidget form;
    // The label starts with its own caption. SetFocusControl replaces it with the caption of the
    // group's field and places the label so it ends 4 pixels before the group's x of 178.
    auto* group = new TQxDBRadioGroup(&form);
    group->setGeometry(178, 49, 163, 32);
    group->SetDataSource(&source);
    group->SetDataField("MB048");
    auto* label = new TDBLabel(&form);
    EXPECT_EQ(label->text(), QString::fromUtf8("挂靠标签"));
    label->SetFocusControl(group);
    EXPECT_EQ(label->text(), QString::fromUtf8("凭证开立方式"));
    EXPECT_EQ(label->x() + label->width() + 4, 178);

    // A field the dataset does not have leaves the caption as it was.
    group->SetDataField("NOPE");
    label->SetCaption("keep");
    label->Refresh();
    EXPECT_EQ(label->text(), "keep");
    // With AutoCaption off, not even a field the dataset has replaces the caption.
    label->SetAutoCaption(false);
    group->SetDataField("MB002");
    label->Refresh();
    EXPECT_EQ(label->text(), "keep");
}
