/*
 * Tests the presenters that stand in for user dialogs. While a ScopedScriptedPresenter lives,
 * messageDlg and presenter() reach the scripted presenter, which records each message and each
 * modal window and answers from a queue of results or of modal handlers. The StreamPresenter
 * helpers decide which result an unattended run may take on its own and how a message is written
 * to the log on a single line.
 */
#include "platform/core/StreamPresenter.h"
#include "platform/widgets/ScriptedPresenter.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QWidget>

using namespace qx;

// The three requests are recorded in order: the queued mrNo answers first; with the queue empty,
// mbYes|mbNo gives mrYes; and with the queue still empty, an explicit defaultResult of mrCancel is
// returned instead of the first button.
TEST(ScriptedPresenter, RecordsMessagesAndAnswersFromItsQueue)
{
    ScopedScriptedPresenter scripted;
    scripted->answer(mrNo);
    EXPECT_EQ(messageDlg("Delete?", DialogKind::Confirmation, mbYes | mbNo), mrNo);
    // Nothing queued: the first button of the set answers, as Enter would.
    EXPECT_EQ(messageDlg("Delete?", DialogKind::Confirmation, mbYes | mbNo), mrYes);
    MessageRequest cancelFirst;
    cancelFirst.text = "Save?";
    cancelFirst.kind = DialogKind::Confirmation;
    cancelFirst.buttons = mbYes | mbNo | mbCancel;
    cancelFirst.defaultResult = mrCancel;
    EXPECT_EQ(presenter().showMessage(cancelFirst), mrCancel);
    ASSERT_EQ(scripted->messages().size(), 3);
    EXPECT_EQ(scripted->messages()[0].kind, DialogKind::Confirmation);
    EXPECT_EQ(scripted->messageTexts(), QStringList({"Delete?", "Delete?", "Save?"}));
}

// A QApplication must exist before any QWidget is built, and argc and argv are locals that outlive
// it, since QApplication keeps references to them.
TEST(ScriptedPresenter, HandsModalWindowsToTheirHandlers)
{
    int argc = 1;
    char arg0[] = "test";
    char* argv[] = {arg0};
    QApplication app(argc, argv);
    ScopedScriptedPresenter scripted;
    QWidget window;
    window.setObjectName("frmPick");
    QWidget* seen = nullptr;
    // The handler receives the window itself and its return value becomes showModal's result; it
    // serves one call only, so the second showModal finds no handler.
    scripted->onModal([&](QWidget* w) {
        seen = w;
        return int(mrOk);
    });
    EXPECT_EQ(presenter().showModal(&window), mrOk);
    EXPECT_EQ(seen, &window);
    // No handler left: the window is cancelled rather than blocking.
    EXPECT_EQ(presenter().showModal(&window), mrCancel);
    EXPECT_EQ(scripted->modalWindows(), QList<QString>({"frmPick", "frmPick"}));
}

// An unattended run takes only the answers a dialog settles itself.
TEST(StreamPresenter, SettlesOnlyTheRequestedDefaultOrTheOnlyButton)
{
    // settled is what a run with no one present may take, nullopt when the buttons offer a real
    // choice; byDefault is what Enter would give, the first button unless defaultResult names
    // another.
    struct Case {
        const char* name;
        qx::DialogButtons buttons;
        int defaultResult;
        std::optional<int> settled;
        int byDefault;
    };
    const Case cases[] = {
        {"only OK", qx::mbOK, qx::mrNone, qx::mrOk, qx::mrOk},
        {"only Cancel", qx::mbCancel, qx::mrNone, qx::mrCancel, qx::mrCancel},
        {"yes or no", qx::mbYes | qx::mbNo, qx::mrNone, std::nullopt, qx::mrYes},
        {"yes or no, no by default", qx::mbYes | qx::mbNo, qx::mrNo, qx::mrNo, qx::mrNo},
        {"OK or cancel, cancel by default", qx::mbOK | qx::mbCancel, qx::mrCancel, qx::mrCancel, qx::mrCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qx::MessageRequest request;
        request.buttons = c.buttons;
        request.defaultResult = c.defaultResult;
        EXPECT_EQ(qx::settledDialogResult(request), c.settled);
        EXPECT_EQ(qx::defaultDialogResult(request), c.byDefault);
    }
}

// The id goes in brackets and the caption is followed by a colon; line breaks become " / " and
// trailing blanks are dropped. With both id and caption cleared, only the joined text remains.
TEST(StreamPresenter, LogsAMessageOnOneLineWithItsId)
{
    qx::MessageRequest request;
    request.messageId = "E 000004";
    request.caption = "KPVI42";
    request.text = "没有权限\r\n是否继续?    ";
    EXPECT_EQ(request.logLine(), "[E 000004] KPVI42: 没有权限 / 是否继续?");
    request.messageId.clear();
    request.caption.clear();
    EXPECT_EQ(request.logLine(), "没有权限 / 是否继续?");
}
