// Numbered messages: text conversion, dialog kinds and buttons, default
// button, the silent abort of a rejected warning, and button captions.

#include "settings/Brokers.h"
#include "settings/MessageDialogKinds.h"

#include "lib/ButtonCaptions.h"
#include "platform/core/Abort.h"
#include "platform/core/Dispatch.h"
#include "platform/widgets/ScriptedPresenter.h"

#include <gtest/gtest.h>

#include <QObject>

using qx::Variant;
using qx::VariantList;

namespace {

// A form stand-in: Big5 conversion is marked rather than performed, so
// the test sees which direction was taken.
class FakeForm : public QObject, public TBrokersHost {
public:
    // Every shown message must carry this caption, and
    // ErrorMessageIsShownWithCaptionKindButtonsAndArguments compares against this exact text.
    QString BrokersCaption() const override { return "凭证设置"; }
    QString UICodePage() const override { return uiCodePage; }
    QString SystemCodePage() const override { return systemCodePage; }
    int UIConvertMode() const override { return mode; }
    // With mode 1 the question test finds the gb( marker, and with mode 2 the Big5 tests find
    // big5(, so the marker tells which way the brokers converted.
    QString Big5ToGB(const QString& text) const override { return "gb(" + text + ")"; }
    QString GBToBig5(const QString& text) const override { return "big5(" + text + ")"; }

    // These defaults mean no conversion. Tests switch to "950" for a Big5 interface or "437" for
    // the English one, where the caption list comes back empty.
    QString uiCodePage = "936";
    QString systemCodePage = "936";
    int mode = 0;
    int rights = 0;
    bool newLookup = false;
    // The look-up request falls back to this handle when the caller gives none, so slot 7 of the
    // old-layout array reads 77.
    qint64 BrokersWindowHandle() const override { return 77; }
    int BrokersRights() const override { return rights; }
    // When this is true, LookupRequestArray switches from the 19-item layout to the 13-item one.
    bool BrokersNewLookup() const override { return newLookup; }
};

class MessageCentre : public qx::DispatchObject {
public:
    MessageCentre() : DispatchObject("WorkCenter")
    {
        addMethod("ExecWork", [this](VariantList& args) {
            // The arguments are copied here before index 3 is overwritten, so the ExecWork test
            // sees the request exactly as the brokers built it.
            execRequests.append(args);
            // Index 3 is the result the caller gets back: the ExecWork test reads "done" from its
            // own result variable.
            args[3] = Variant(QStringLiteral("done"));
            return Variant(execAnswer);
        });
        addMethod("GetMessage", [this](VariantList& args) {
            // Type and number are joined, so ("E", "000012") is recorded as "E000012". This lets
            // tests check which message number was asked for.
            asked.append(args[0].toString() + args[1].toString());
            // Every number gets the same template, and the brokers fill in %s from the argument
            // list. For example, {"1001"} gives "科目[1001]不存在".
            return Variant(QStringLiteral("科目[%s]不存在"));
        });
    }
    void addLookup(std::shared_ptr<qx::Dispatch> lookup)
    {
        // Only the calculator test installs this property. Every other test has no look-up window,
        // which is why LookupData comes back empty at the end of the look-up request test.
        addProperty("Com_F2Window", [lookup](const VariantList&) { return Variant(qx::DispatchPtr(lookup)); });
    }

    QStringList asked;
    QList<VariantList> execRequests;
    int execAnswer = 0;
};

class CalculatorService : public qx::DispatchObject {
public:
    CalculatorService() : DispatchObject("Lookup")
    {
        addMethod("GetCalcValue", [this](VariantList& args) -> Variant {
            // A throw here stands for an outdated look-up library. The brokers then return the
            // input text unchanged and show one message.
            if (fail) throw qx::DispatchError("GetCalcValue is missing");
            return Variant(args[0].toString() + "=3");
        });
        addMethod("GetPhrase2", [](VariantList& args) {
            // Index 3 is both input and output. For "none" it returns -1 and leaves the text, and
            // the brokers turn that into an empty phrase. Any other input gets the phrase written
            // back and 0.
            if (args[3].toString() == "none") return Variant(-1);
            args[3] = Variant(QStringLiteral("常用摘要"));
            return Variant(0);
        });
    }
    bool fail = false;
};

class BrokersMessageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        presenter = std::make_shared<qx::ScriptedPresenter>();
        // The presenter is installed before the brokers exist, so every dialog they raise is
        // recorded and answered from the script instead of being shown.
        qx::setPresenter(presenter);
        centre = std::make_shared<MessageCentre>();
        brokers = new TBrokers(&form);
        brokers->SetWorkCenter(Variant(qx::DispatchPtr(centre)));
    }
    // The global presenter is cleared so later tests never reach the one this fixture owned.
    void TearDown() override { qx::setPresenter(nullptr); }

    FakeForm form;
    TBrokers* brokers = nullptr;
    std::shared_ptr<qx::ScriptedPresenter> presenter;
    std::shared_ptr<MessageCentre> centre;
};

TEST(MessageDialogShapeTest, EachTypeHasItsKindAndButtons)
{
    using namespace qx;
    struct Case {
        const char* type;
        DialogKind kind;
        DialogButtons buttons;
    };
    // Each one-letter type maps to a dialog kind and a button set. "T" is the only one with
    // YesToAll, and the unknown "X" falls back to Custom with OK alone.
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
        // Streaming the type into the failure message names the case that broke.
        EXPECT_EQ(shape.kind, c.kind) << c.type;
        EXPECT_EQ(shape.buttons, c.buttons) << c.type;
    }
}

TEST(MessageDialogShapeTest, ButtonCaptionsFollowTheInterface)
{
    FakeForm form;
    const qx::DialogButtons buttons = qx::mbOK | qx::mbCancel;
    // Captions come back as (button, caption) pairs in button order, OK before Cancel.
    auto captions = MessageButtonCaptions(buttons, form);
    ASSERT_EQ(captions.size(), 2);
    EXPECT_EQ(captions[0].first, qx::mbOK);
    EXPECT_EQ(captions[0].second, ButtonCaption("OK"));
    EXPECT_EQ(captions[1].second, ButtonCaption("Cancel"));

    // Mode 2 passes each caption through GBToBig5, which this form marks with big5(...).
    form.mode = 2;
    EXPECT_EQ(MessageButtonCaptions(buttons, form)[1].second, "big5(" + ButtonCaption("Cancel") + ")");

    form.uiCodePage = "437";  // the platform's own English captions stay
    EXPECT_TRUE(MessageButtonCaptions(buttons, form).isEmpty());

    // Modes 2 and 3 map to charset 136, and modes 0 and 4 map to 134.
    EXPECT_EQ(MessageFontCharset(0), 134);
    EXPECT_EQ(MessageFontCharset(2), 136);
    EXPECT_EQ(MessageFontCharset(3), 136);
    EXPECT_EQ(MessageFontCharset(4), 134);
}

TEST_F(BrokersMessageTest, ErrorMessageIsShownWithCaptionKindButtonsAndArguments)
{
    // The trailing list supplies the values for the template's %s.
    brokers->ShowMessage("E", "000012", 2, false, {"1001"});
    ASSERT_EQ(presenter->messages().size(), 1);
    const qx::MessageRequest& shown = presenter->messages().first();
    EXPECT_EQ(centre->asked, QStringList{"E000012"});
    EXPECT_EQ(shown.caption, "凭证设置");
    EXPECT_EQ(shown.kind, qx::DialogKind::Error);
    EXPECT_EQ(shown.buttons, qx::mbOK);
    // With OK as the only button, OK is also the default result.
    EXPECT_EQ(shown.defaultResult, qx::mrOk);
    // The filled template is followed by a blank and then padding, so only the start of the text
    // is compared.
    EXPECT_TRUE(shown.text.startsWith("科目[1001]不存在 ")) << shown.text.toStdString();
}

TEST_F(BrokersMessageTest, Big5InterfaceConvertsAndPadsTheText)
{
    // Mode 2 with code page 950 selects both the Big5 conversion and its extra padding.
    form.mode = 2;
    form.uiCodePage = "950";
    const QString text = brokers->MessageDialogText("I", "000001");
    // Converted, four blanks for Big5, the separating blank, six for the mode.
    EXPECT_EQ(text, "big5(科目[%s]不存在)" + QString(4 + 1 + 6, ' '));
}

TEST_F(BrokersMessageTest, QuestionAsksForTheErrorTextAndAddsTheQuestion)
{
    // Mode 1 converts the appended question with Big5ToGB, which is why the expected line is
    // wrapped in gb(...).
    form.mode = 1;
    presenter->answer(qx::mrYesToAll);
    EXPECT_EQ(brokers->ShowMessage("T", "000005", 9), qx::mrYesToAll);
    // A question ("T") fetches its text as an error message ("E") under the same number.
    EXPECT_EQ(centre->asked, QStringList{"E000005"});
    const qx::MessageRequest& shown = presenter->messages().first();
    EXPECT_TRUE(shown.text.contains("\r\ngb(是否继续?)")) << shown.text.toStdString();
    EXPECT_EQ(shown.defaultResult, qx::mrYesToAll);
}

TEST_F(BrokersMessageTest, RejectedWarningAbortsSilentlyOnlyWhenAsked)
{
    // Each scripted answer is consumed by one dialog, so every ShowMessage call needs its own
    // answer queued first.
    presenter->answer(qx::mrCancel);
    EXPECT_THROW(brokers->ShowMessage("W", "000007", 2, true), qx::EAbort);
    presenter->answer(qx::mrCancel);
    EXPECT_EQ(brokers->ShowMessage("W", "000007", 2, false), qx::mrCancel);
    presenter->answer(qx::mrOk);
    // The silent abort happens only when the warning is rejected: an accepted warning returns mrOk
    // even with the flag set.
    EXPECT_EQ(brokers->ShowMessage("W", "000007", 2, true), qx::mrOk);
    EXPECT_EQ(presenter->messages().size(), 3);  // the abort showed nothing more
}

TEST_F(BrokersMessageTest, ExecWorkPassesTheRequestAndExplainsFailures)
{
    Variant result;
    // Return code 0 means success. It shows no message and hands back what the work centre wrote
    // into the result slot.
    EXPECT_EQ(brokers->ExecWork("ACTI01", Variant("x"), true, result), 0);
    EXPECT_EQ(result.toString(), "done");
    ASSERT_EQ(centre->execRequests.size(), 1);
    const VariantList& call = centre->execRequests.first();
    // Element 2 of the first request array carries the program code.
    EXPECT_EQ(call[0].toArray().at(2).toString(), "ACTI01");
    EXPECT_EQ(call[2].toArray().at(1).toInt(), 4);  // the default start array
    EXPECT_TRUE(presenter->messages().isEmpty());

    struct Case {
        int code;
        bool show;
        int messages;
    };
    // Code -5 is explained only when showing is asked for. Code -8 is never explained, even with
    // show set to true.
    const Case cases[] = {{-5, true, 1}, {-5, false, 0}, {-8, true, 0}};
    for (const Case& c : cases) {
        // Presenter and recorder are cleared on each pass, so the counts belong to this call
        // alone.
        presenter->clear();
        centre->asked.clear();
        centre->execAnswer = c.code;
        EXPECT_EQ(brokers->ExecWork("ACTI01", Variant(), c.show, result), c.code);
        EXPECT_EQ(presenter->messages().size(), c.messages) << c.code;
    }
    presenter->clear();
    centre->execAnswer = -5;
    brokers->ExecWork("ACTI01", Variant(), true, result);
    // No counter service: the program is named by its code.
    EXPECT_TRUE(presenter->messages().first().text.contains("[[ACTI01]作业程序无运行作业权限!]"))
        << presenter->messages().first().text.toStdString();
    // Explaining -5 takes exactly one text, message E000032.
    EXPECT_EQ(centre->asked, QStringList{"E000032"});

    TBrokers bare(&form);
    // Without a work centre, ExecWork returns -1 without calling anything.
    EXPECT_EQ(bare.ExecWork("ACTI01", Variant(), true, result), -1);
}

TEST_F(BrokersMessageTest, CalculatorFailureTellsToUpdateAndKeepsTheText)
{
    auto calculator = std::make_shared<CalculatorService>();
    centre->addLookup(calculator);
    // The flag makes Connect fetch Com_F2Window, the property addLookup installed.
    brokers->SetServiceFlags(TBrokers::sfLookupWindow);
    ASSERT_TRUE(brokers->Connect());
    EXPECT_EQ(brokers->GetCalcValue("1+2"), "1+2=3");
    EXPECT_EQ(brokers->GetPhrase("any"), "常用摘要");
    EXPECT_EQ(brokers->GetPhrase("none"), "");
    // Successful calculator and phrase calls raise no dialog.
    EXPECT_TRUE(presenter->messages().isEmpty());

    calculator->fail = true;
    // On failure the brokers return the expression as given and show a message asking for the
    // look-up library to be updated.
    EXPECT_EQ(brokers->GetCalcValue("1+2"), "1+2");
    ASSERT_EQ(presenter->messages().size(), 1);
    EXPECT_TRUE(presenter->messages().first().text.contains("请更新PickWinC.dll"));
}

TEST_F(BrokersMessageTest, LookupRequestCarriesIdentityRightsAndTextsInPlace)
{
    brokers->SetUserID("DS");
    brokers->SetCompanyCode("DEMO");
    brokers->SetThirdLogin("L3");
    TLookupRequest request;
    request.value0 = Variant("ACTMA");
    request.text1 = "t1";
    request.text2 = "t2";
    request.text3 = "t3";
    request.sysValue = "SV";
    form.rights = 8;
    // In the old layout, identity, window handle, product, texts and system value sit at fixed
    // slots, and the user ID comes last at 18.
    auto items = brokers->LookupRequestArray(request).toArray().toList();
    ASSERT_EQ(items.size(), 19);
    EXPECT_EQ(items[0].toString(), "ACTMA");
    EXPECT_EQ(items[5].toString(), "DEMO");
    EXPECT_EQ(items[6].toString(), "L3");
    EXPECT_EQ(items[7].toInt64(), 77);  // the form's window when the caller gives none
    EXPECT_EQ(items[10].toInt(), 3);    // no ProductID from this work centre
    EXPECT_EQ(items[11].toString(), "t3");
    EXPECT_EQ(items[13].toString(), "t1");
    EXPECT_EQ(items[14].toString(), "SV");
    EXPECT_TRUE(items[15].toBool());
    EXPECT_FALSE(items[16].toBool());
    EXPECT_TRUE(items[17].isObject());
    EXPECT_EQ(items[18].toString(), "DS");

    form.newLookup = true;
    items = brokers->LookupRequestArray(request).toArray().toList();
    // In the new layout the same data moves: login to 5, text3 to 7, the system value to 10, and
    // slot 3 holds 1.
    ASSERT_EQ(items.size(), 13);
    EXPECT_EQ(items[3].toInt(), 1);
    EXPECT_EQ(items[5].toString(), "L3");
    EXPECT_EQ(items[7].toString(), "t3");
    EXPECT_EQ(items[10].toString(), "SV");
    request.text1.clear();
    items = brokers->LookupRequestArray(request).toArray().toList();
    // With text1 empty, slot 7 comes back empty even though text3 is still set. In this layout
    // text3 travels only while text1 is given.
    EXPECT_EQ(items[7].toString(), "");
    EXPECT_TRUE(brokers->LookupData(request).isEmpty());  // no look-up window
}

}  // namespace
