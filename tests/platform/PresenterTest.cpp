#include "platform/widgets/ScriptedPresenter.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QWidget>

using namespace qx;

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
