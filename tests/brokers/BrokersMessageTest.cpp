// Numbered messages: text conversion, dialog kinds and buttons, default
// button, the silent abort of a rejected warning, and button captions.

#include "settings/Brokers.h"
#include "settings/MessageDialogSpec.h"

#include "lib/ButtonCaptions.h"
#include "platform/Abort.h"
#include "platform/Dispatch.h"
#include "platform/ScriptedPresenter.h"

#include <gtest/gtest.h>

#include <QObject>

using qx::Variant;
using qx::VariantList;

namespace {

// A form stand-in: Big5 conversion is marked rather than performed, so
// the test sees which direction was taken.
class FakeForm : public QObject, public TBrokersHost {
public:
    // The caption every dialog of these tests is expected to carry.
    QString BrokersCaption() const override { return "凭证设置"; }
    QString UICodePage() const override { return uiCodePage; }
    QString SystemCodePage() const override { return systemCodePage; }
    int UIConvertMode() const override { return mode; }
    // The marks show the direction: mode 1 leads to gb(…), as the question test shows, and mode 2
    // to big5(…).
    QString Big5ToGB(const QString& text) const override { return "gb(" + text + ")"; }
    QString GBToBig5(const QString& text) const override { return "big5(" + text + ")"; }

    // With these defaults and mode 0, texts and captions pass through unconverted.
    QString uiCodePage = "936";
    QString systemCodePage = "936";
    int mode = 0;
};

// Stands in for the work centre's GetMessage: it records each request and always answers the same
// template with one %s, whatever was asked.
class MessageCentre : public qx::DispatchObject {
public:
    MessageCentre() : DispatchObject("WorkCenter")
    {
        addMethod("GetMessage", [this](VariantList& args) {
            // The type and number are joined, so ("E", "000012") is recorded as "E000012".
            asked.append(args[0].toString() + args[1].toString());
            return Variant(QStringLiteral("科目[%s]不存在"));
        });
    }
    QStringList asked;
};

class BrokersMessageTest : public ::testing::Test {
protected:
    // The scripted presenter is installed before the brokers exist and is removed in TearDown, so
    // dialogs are captured rather than shown.
    void SetUp() override
    {
        presenter = std::make_shared<qx::ScriptedPresenter>();
        qx::setPresenter(presenter);
        centre = std::make_shared<MessageCentre>();
        brokers = new TBrokers(&form);
        // The brokers fetch their message texts from the work centre set here.
        brokers->SetWorkCenter(Variant(qx::DispatchPtr(centre)));
    }
    void TearDown() override { qx::setPresenter(nullptr); }

    FakeForm form;
    TBrokers* brokers = nullptr;
    std::shared_ptr<qx::ScriptedPresenter> presenter;
    std::shared_ptr<MessageCentre> centre;
};

TEST(MessageDialogShapeTest, EachTypeHasItsKindAndButtons)
{
    using namespace qx;
    // Each message type maps to a dialog kind and a button set; "X" stands for a type outside the
    // listed letters.
    struct Case { const char* type; DialogKind kind; DialogButtons buttons; };
    const Case cases[] = {
        {"T", DialogKind::Error, mbYes | mbNo | mbCancel | mbYesToAll},
        {"C", DialogKind::Warning, mbOK | mbCancel},
        {"D", DialogKind::Warning, mbYes | mbNo | mbCancel},
        {"E", DialogKind::Error, mbOK},
        {"I", DialogKind::Information, mbOK},
        {"Q", DialogKind::Confirmation, mbOK | mbCancel},
        {"W", DialogKind::Warning, mbOK | mbCancel},
        {"X", DialogKind::Custom, mbOK},
    };
    for (const Case& c : cases) {
        const TMessageDialogShape shape = MessageDialogShape(c.type);
        EXPECT_EQ(shape.kind, c.kind) << c.type;
        EXPECT_EQ(shape.buttons, c.buttons) << c.type;
    }
}

TEST(MessageDialogShapeTest, ButtonCaptionsFollowTheInterface)
{
    FakeForm form;
    const qx::DialogButtons buttons = qx::mbOK | qx::mbCancel;
    auto captions = MessageButtonCaptions(buttons, form);
    // There is one caption per button, in the order OK then Cancel.
    ASSERT_EQ(captions.size(), 2);
    EXPECT_EQ(captions[0].first, qx::mbOK);
    EXPECT_EQ(captions[0].second, ButtonCaption("OK"));
    EXPECT_EQ(captions[1].second, ButtonCaption("Cancel"));

    // Mode 2 passes the caption through GBToBig5.
    form.mode = 2;
    EXPECT_EQ(MessageButtonCaptions(buttons, form)[1].second, "big5(" + ButtonCaption("Cancel") + ")");

    form.uiCodePage = "437";  // the platform's own English captions stay
    EXPECT_TRUE(MessageButtonCaptions(buttons, form).isEmpty());

    // The charset depends only on the mode: modes 0 and 4 give one value, modes 2 and 3 another.
    EXPECT_EQ(MessageFontCharset(0), 134);
    EXPECT_EQ(MessageFontCharset(2), 136);
    EXPECT_EQ(MessageFontCharset(3), 136);
    EXPECT_EQ(MessageFontCharset(4), 134);
}

TEST_F(BrokersMessageTest, ErrorMessageIsShownWithCaptionKindButtonsAndArguments)
{
    // "1001" replaces %s in the template. The text then continues past a blank, so only its start
    // is compared.
    brokers->ShowMessage("E", "000012", 2, false, {"1001"});
    ASSERT_EQ(presenter->messages().size(), 1);
    const qx::MessageRequest& shown = presenter->messages().first();
    EXPECT_EQ(centre->asked, QStringList{"E000012"});
    EXPECT_EQ(shown.caption, "凭证设置");
    EXPECT_EQ(shown.kind, qx::DialogKind::Error);
    EXPECT_EQ(shown.buttons, qx::mbOK);
    EXPECT_EQ(shown.defaultResult, qx::mrOk);
    EXPECT_TRUE(shown.text.startsWith("科目[1001]不存在 ")) << shown.text.toStdString();
}

TEST_F(BrokersMessageTest, Big5InterfaceConvertsAndPadsTheText)
{
    form.mode = 2;
    form.uiCodePage = "950";
    const QString text = brokers->MessageDialogText("I", "000001");
    // Converted, four blanks for Big5, the separating blank, six for the mode.
    EXPECT_EQ(text, "big5(科目[%s]不存在)" + QString(4 + 1 + 6, ' '));
}

TEST_F(BrokersMessageTest, QuestionAsksForTheErrorTextAndAddsTheQuestion)
{
    // Type "T" asks the centre for the "E" text of the same number, then adds a question line
    // converted under mode 1. The default result is also mrYesToAll.
    form.mode = 1;
    presenter->answer(qx::mrYesToAll);
    EXPECT_EQ(brokers->ShowMessage("T", "000005", 9), qx::mrYesToAll);
    EXPECT_EQ(centre->asked, QStringList{"E000005"});
    const qx::MessageRequest& shown = presenter->messages().first();
    EXPECT_TRUE(shown.text.contains("\r\ngb(是否继续?)")) << shown.text.toStdString();
    EXPECT_EQ(shown.defaultResult, qx::mrYesToAll);
}

// A cancelled warning raises EAbort only when the fourth argument is true; with false it returns
// mrCancel, and an OK answer returns normally either way.
TEST_F(BrokersMessageTest, RejectedWarningAbortsSilentlyOnlyWhenAsked)
{
    presenter->answer(qx::mrCancel);
    EXPECT_THROW(brokers->ShowMessage("W", "000007", 2, true), qx::EAbort);
    presenter->answer(qx::mrCancel);
    EXPECT_EQ(brokers->ShowMessage("W", "000007", 2, false), qx::mrCancel);
    presenter->answer(qx::mrOk);
    EXPECT_EQ(brokers->ShowMessage("W", "000007", 2, true), qx::mrOk);
    // Three calls showed three dialogs, so the abort is raised after the dialog and adds no dialog
    // of its own.
    EXPECT_EQ(presenter->messages().size(), 3);  // the abort showed nothing more
}

} // namespace
