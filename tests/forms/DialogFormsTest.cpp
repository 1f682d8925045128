// The framework's dialog base and the status window: what a dialog takes
// from its screen, its look-up keys and messages, Enter moving on except in
// memos, and the status window's text, gauge range and steps.

#include "forms/dialogs/QXDialogCF.h"
#include "forms/dialogs/ShowStatusCF.h"
#include "forms/dialogs/ShowStatusGauge.h"
#include "forms/framework/QXDialogControls.h"
#include "forms/framework/RadicalCF.h"
#include "lang/CodeConverter.h"
#include "platform/core/Component.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "settings/Brokers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

namespace {

// A dialog with three edits and a memo that records its look-up keys.
class TfrmProbeDialog : public TfrmQXDialog {
public:
    // Every control is owned by the dialog through qx::setOwner, which is what lets the dialog
    // accept it as a control of its window in the look-up messages.
    explicit TfrmProbeDialog(QObject* owner) : TfrmQXDialog(owner)
    {
        for (const char* name : {"edFirst", "edSecond", "edThird"}) {
            auto* edit = new QLineEdit(this);
            edit->setObjectName(QLatin1String(name));
            qx::setOwner(edit, this);
            edits << edit;
        }
        memo = new QPlainTextEdit(this);
        memo->setObjectName(QStringLiteral("mmNote"));
        qx::setOwner(memo, this);
        // The controls are laid out top to bottom in the same order as the tab chain.
        edits[0]->setGeometry(10, 10, 100, 22);
        edits[1]->setGeometry(10, 40, 100, 22);
        memo->setGeometry(10, 70, 200, 60);
        edits[2]->setGeometry(10, 140, 100, 22);
        // The tab chain runs edFirst, edSecond, mmNote, edThird, and Enter follows it.
        setTabOrder(edits[0], edits[1]);
        setTabOrder(edits[1], memo);
        setTabOrder(memo, edits[2]);
    }

    void DoF2Key(quint16& key, QWidget* control) override { record("F2", key, control); }
    void DoF3Key(quint16& key, QWidget* control) override { record("F3", key, control); }
    void DoF4Key(quint16& key, QWidget* control) override
    {
        record("F4", key, control);
        // The base F4 hook is still called, so a test can see it focus the control.
        TfrmQXDialog::DoF4Key(key, control);
    }

    QStringList calls;
    QList<QLineEdit*> edits;
    QPlainTextEdit* memo = nullptr;

private:
    void record(const char* which, quint16 key, QWidget* control)
    {
        // Each call is recorded as "which:key:name", with "-" when there is no control.
        calls << QStringLiteral("%1:%2:%3")
                     .arg(QLatin1String(which))
                     .arg(key)
                     .arg(control ? control->objectName() : QStringLiteral("-"));
    }
};

// sendEvent delivers synchronously, so the key is fully handled when this returns; the text "\r"
// lets a memo insert a line break.
void pressKey(QWidget* target, int key, const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

void showAndFocus(QWidget* form, QWidget* control)
{
    form->show();
    form->activateWindow();
    control->setFocus(Qt::OtherFocusReason);
    // Events are processed so the window activation and focus take effect before any key is sent.
    QApplication::processEvents();
}

class DialogFormsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        screen = CreateRadicalForm<TfrmRadical>();
        screen->SetCaption(QStringLiteral("凭证设置"));
        // These are the date format and separator the dialog is expected to copy.
        screen->SetDateFormat(3, "/");
    }
    void TearDown() override
    {
        // Screen is a QPointer because one test frees the screen itself, and the pointer is then
        // null here.
        if (screen) screen->Free();
    }

    qx::ScopedScriptedPresenter presenter;
    QPointer<TfrmRadical> screen;
};

TEST_F(DialogFormsTest, DialogTakesTheScreensBrokersDateSettingsAndCaption)
{
    ASSERT_NE(screen->Brokers(), nullptr);
    auto* dialog = CreateForm<TfrmQXDialog>(screen.data());
    EXPECT_EQ(dialog->Brokers(), screen->Brokers());
    EXPECT_EQ(dialog->DateFormat(), 3);
    EXPECT_EQ(dialog->DateSeparator(), "/");
    EXPECT_EQ(dialog->Caption(), "凭证设置");
    // 394 by 322 is the dialog's designed size, the same size its screenshot must have.
    EXPECT_EQ(dialog->size(), QSize(394, 322));
    // Owned by the screen: freeing the screen frees the dialog.
    QPointer<TfrmQXDialog> guard(dialog);
    screen->Free();
    EXPECT_TRUE(guard.isNull());
}

TEST_F(DialogFormsTest, DialogWithoutAScreenKeepsItsDefaults)
{
    // With no owner nothing frees the dialog, so unique_ptr deletes it.
    std::unique_ptr<TfrmQXDialog> dialog(CreateForm<TfrmQXDialog>(nullptr));
    EXPECT_EQ(dialog->Brokers(), nullptr);
    EXPECT_EQ(dialog->DateFormat(), 0);
}

TEST_F(DialogFormsTest, LookupKeysReachTheHooksWithTheFocusedControl)
{
    auto* dialog = CreateForm<TfrmProbeDialog>(screen.data());
    showAndFocus(dialog, dialog->edits[1]);
    struct Case {
        int key;
        QString call;
    };
    const Case cases[] = {
        {Qt::Key_F2, "F2:113:edSecond"},
        {Qt::Key_F3, "F3:114:edSecond"},
        {Qt::Key_F4, "F4:115:edSecond"},
    };
    for (const Case& c : cases) {
        dialog->calls.clear();
        pressKey(dialog->edits[1], c.key);
        // Each F key reaches only its own hook with the focused edit; the key value the hook
        // receives is not Qt's key constant but the number listed in the case.
        EXPECT_EQ(dialog->calls, QStringList{c.call});
    }
    dialog->calls.clear();
    pressKey(dialog->edits[1], Qt::Key_F5);
    // F5 has no hook, so nothing is recorded.
    EXPECT_TRUE(dialog->calls.isEmpty());
}

TEST_F(DialogFormsTest, LookupMessagesCarryTheirControlAndOnlyAControlOfTheWindow)
{
    auto* dialog = CreateForm<TfrmProbeDialog>(screen.data());
    const qx::LPARAM third = qx::objectToLParam(dialog->edits[2]);
    // WM_USER + 10, 11 and 12 call the F2, F3 and F4 hooks with the control carried in lParam.
    qx::SendMessage(dialog, qx::WM_USER + 10, 0, third);
    qx::SendMessage(dialog, qx::WM_USER + 11, 0, third);
    qx::SendMessage(dialog, qx::WM_USER + 12, 0, third);
    EXPECT_EQ(dialog->calls, (QStringList{"F2:113:edThird", "F3:114:edThird", "F4:115:edThird"}));

    // A value that is no control of this window is not trusted.
    QLineEdit stranger;
    dialog->calls.clear();
    // The stranger edit has no owner in this dialog, so the message is dropped and no hook runs.
    qx::SendMessage(dialog, qx::WM_USER + 10, 0, qx::objectToLParam(&stranger));
    EXPECT_TRUE(dialog->calls.isEmpty());
}

TEST_F(DialogFormsTest, DefaultLookupHookFocusesTheControl)
{
    auto* dialog = CreateForm<TfrmProbeDialog>(screen.data());
    showAndFocus(dialog, dialog->edits[0]);
    // The F4 message runs the probe's hook and then the base hook, which moves the focus from
    // edFirst to edThird.
    qx::SendMessage(dialog, qx::WM_USER + 12, 0, qx::objectToLParam(dialog->edits[2]));
    EXPECT_EQ(dialog->focusWidget(), dialog->edits[2]);
}

TEST_F(DialogFormsTest, EnterMovesToTheNextControlButBreaksLinesInAMemo)
{
    auto* dialog = CreateForm<TfrmProbeDialog>(screen.data());
    showAndFocus(dialog, dialog->edits[0]);
    // Enter in a line edit moves the focus along the tab chain.
    pressKey(dialog->edits[0], Qt::Key_Return, "\r");
    EXPECT_EQ(dialog->focusWidget(), dialog->edits[1]);

    dialog->memo->setFocus();
    dialog->memo->setPlainText("一");
    dialog->memo->moveCursor(QTextCursor::End);
    // The key goes to the viewport when it holds the focus, since that widget receives key input
    // in a QPlainTextEdit.
    pressKey(dialog->memo->viewport()->hasFocus() ? dialog->memo->viewport() : dialog->memo, Qt::Key_Return, "\r");
    EXPECT_EQ(dialog->focusWidget(), dialog->memo);
    // The focus stays in the memo, and the line break is inserted after the cursor at the end of
    // the text.
    EXPECT_EQ(dialog->memo->toPlainText(), "一\n");
}

// ---- the status window

class ShowStatusTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (status) status->Free();
    }
    // A new status window is created before each test and freed in TearDown.
    QPointer<TfrmShowStatus> status = CreateForm<TfrmShowStatus>(nullptr);
};

TEST_F(ShowStatusTest, IsBuiltAsDesigned)
{
    EXPECT_EQ(status->Caption(), "Status");
    EXPECT_EQ(status->size(), QSize(501, 65));
    EXPECT_EQ(status->Label1->text(), "处理进度");
    EXPECT_EQ(status->StatusBar->geometry(), QRect(20, 26, 460, 21));
    EXPECT_EQ(status->StatusBar->ForeColor(), QColor(Qt::blue));
    EXPECT_EQ(status->StatusBar->Progress(), 0);
    for (const char* name : {"Bevel1", "StatusBar", "Label1"})
        EXPECT_NE(qx::findComponent(status, name), nullptr) << name;
}

TEST_F(ShowStatusTest, TextAndGaugeFollowTheRange)
{
    struct Case {
        int min, max;
        bool gauge;
        int progress, percent;
    };
    const Case cases[] = {
        {0, 0, false, 0, 100},  // text only
        {5, 5, true, 5, 100},   // a range of no width is full
        {0, 10, true, 0, 0},
        {3, 7, true, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
        // Each call shows the window again and restarts the progress at min: 3..7 starts at 3,
        // which is 0 percent.
        status->ShowStatus("正在导出", c.min, c.max);
        EXPECT_TRUE(status->isVisible());
        EXPECT_EQ(status->Caption(), "正在导出");
        EXPECT_EQ(status->Label1->text(), "正在导出");
        EXPECT_EQ(status->StatusBar->isVisible(), c.gauge);
        if (c.gauge) {
            EXPECT_EQ(status->StatusBar->Progress(), c.progress);
            EXPECT_EQ(status->StatusBar->PercentDone(), c.percent);
        }
    }
}

TEST_F(ShowStatusTest, StepsNeverPassTheMaximumAndCloseHides)
{
    status->ShowStatus("导出", 0, 3);
    // Five steps on a 0..3 range stop at 3, which is 100 percent.
    for (int i = 0; i < 5; ++i) status->StepStatus();
    EXPECT_EQ(status->StatusBar->Progress(), 3);
    EXPECT_EQ(status->StatusBar->PercentDone(), 100);
    status->ShowStatus("导出", 2, 4);  // shown again: starts over at the minimum
    status->StepStatus();
    // Shown again at 2..4, one step goes from 2 to 3.
    EXPECT_EQ(status->StatusBar->Progress(), 3);
    status->CloseStatus();
    EXPECT_FALSE(status->isVisible());
}

TEST_F(ShowStatusTest, BigFiveInterfaceConvertsTheText)
{
    TCodePageSettings big5;
    big5.UICodePage = "950";
    big5.UIConvertMode = 2;
    TCodeConverter* converter = nullptr;
    // Building the converter throws when the conversion library is missing, and the test then
    // skips.
    try {
        // The status window is the converter's parent, so the converter goes away with the window.
        converter = new TCodeConverter(big5, status.data());
    } catch (const std::exception& e) {
        GTEST_SKIP() << "no conversion library: " << e.what();
    }
    // The Big5 converter takes the place of the one the host configuration
    // gave the form.
    status->QxConverter = converter;
    status->ShowStatus("处理进度", 0, 0);
    // ShowStatus converts the text before putting it in both the label and the caption.
    EXPECT_EQ(status->Label1->text(), "處理進度");
    EXPECT_EQ(status->Caption(), "處理進度");
}

TEST(GaugeTest, ProgressStaysWithinTheBounds)
{
    TGauge gauge;
    gauge.SetRange(10, 20);
    struct Case {
        int set, kept;
    };
    for (const Case c : {Case{5, 10}, Case{15, 15}, Case{25, 20}}) {
        // Progress is clamped into the range: 5 becomes 10, 25 becomes 20, and 15 is kept.
        gauge.SetProgress(c.set);
        EXPECT_EQ(gauge.Progress(), c.kept) << c.set;
    }
    // The progress was 20, so shrinking the maximum to 12 pulls it down to 12.
    gauge.SetMaxValue(12);  // shrinking the range pulls the progress in
    EXPECT_EQ(gauge.Progress(), 12);
    gauge.SetRange(30, 40);
    // Moving the whole range up raises the progress to the new minimum, which is 0 percent.
    EXPECT_EQ(gauge.Progress(), 30);
    EXPECT_EQ(gauge.PercentDone(), 0);
}

}  // namespace
