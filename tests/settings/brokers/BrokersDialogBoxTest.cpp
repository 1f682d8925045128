// The numbered-message dialog as a person sees it: the brokers ask for the
// suite's button captions and font, and the Qt presenter's box shows them,
// with the asked-for button as the only default one.

#include "settings/Brokers.h"

#include "lib/ButtonCaptions.h"
#include "platform/core/Dispatch.h"
#include "platform/core/QtTexts.h"
#include "platform/widgets/QtPresenterMessageBox.h"
#include "platform/widgets/ScriptedPresenter.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontDatabase>
#include <QPushButton>

using qx::Variant;
using qx::VariantList;

namespace {

// The host's code page and convert mode are set per case, and GBToBig5 adds a "B5:" prefix so that
// converted captions can be told apart from unconverted ones.
class CaptionForm : public QObject, public TBrokersHost {
public:
    QString BrokersCaption() const override { return "凭证设置"; }
    QString UICodePage() const override { return uiCodePage; }
    QString SystemCodePage() const override { return "936"; }
    int UIConvertMode() const override { return mode; }
    QString Big5ToGB(const QString& text) const override { return text; }
    QString GBToBig5(const QString& text) const override { return "B5:" + text; }

    QString uiCodePage = "936";
    int mode = 0;
};

// GetMessage returns the same question for any arguments, so ShowMessage gets a text without a
// real work center.
class TextCentre : public qx::DispatchObject {
public:
    TextCentre() : DispatchObject("WorkCenter")
    {
        addMethod("GetMessage", [](VariantList&) { return Variant(QStringLiteral("是否保存?")); });
    }
};

QStringList buttonTexts(const qx::BuiltMessageBox& built)
{
    QStringList texts;
    for (QAbstractButton* button : built.box->buttons()) texts << button->text();
    texts.sort();
    return texts;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

QAbstractButton* defaultButtonOf(const qx::BuiltMessageBox& built)
{
    // Returns nullptr when no push button is the default, and records a failure if a second
    // default turns up.
    QAbstractButton* found = nullptr;
    for (QAbstractButton* button : built.box->buttons()) {
        auto* push = qobject_cast<QPushButton*>(button);
        if (push && push->isDefault()) {
            EXPECT_EQ(found, nullptr) << "more than one default button";
            found = button;
        }
    }
    return found;
}

TEST(BrokersDialogBoxTest, SaveQuestionShowsTheInterfaceCaptionsFontAndDefault)
{
    struct Case {
        const char* uiCodePage;
        int mode;
        QStringList captions;  // of Yes, No, Cancel
        int charset;
    };
    const QString yes = ButtonCaption("Yes"), no = ButtonCaption("No"), cancel = ButtonCaption("Cancel");
    // Captions get the "B5:" prefix only in mode 2, and only that case expects charset 136; code
    // page 950 with mode 1 keeps the unconverted captions and 134.
    const Case cases[] = {
        {"936", 0, {yes, no, cancel}, 134},
        {"950", 2, {"B5:" + yes, "B5:" + no, "B5:" + cancel}, 136},
        {"950", 1, {yes, no, cancel}, 134},
        {"437", 0, {"&Yes", "&No", "Cancel"}, 134},  // the platform's own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uiCodePage + QString(" mode %1").arg(c.mode).toStdString());
        qx::ScopedScriptedPresenter presenter;
        CaptionForm form;
        form.uiCodePage = c.uiCodePage;
        form.mode = c.mode;
        TBrokers brokers(&form);
        brokers.SetWorkCenter(Variant(qx::DispatchPtr(std::make_shared<TextCentre>())));

        brokers.ShowMessage("D", "000003", 1);  // 1: "No" in the button-name table
        // The scripted presenter records requests instead of showing them, so exactly one request
        // is expected.
        ASSERT_EQ(presenter->messages().size(), 1);
        const qx::MessageRequest& request = presenter->messages().first();
        EXPECT_EQ(request.fontName, "SimSun");
        EXPECT_EQ(request.fontCharset, c.charset);

        // The recorded request is turned into a real Qt box, so the checks below see what a person
        // would see.
        const qx::BuiltMessageBox built = qx::buildMessageBox(request);
        EXPECT_EQ(built.box->windowTitle(), "凭证设置");
        EXPECT_EQ(buttonTexts(built), sorted(c.captions));
        QAbstractButton* chosen = defaultButtonOf(built);
        ASSERT_NE(chosen, nullptr);
        // results maps each button to its modal result, so the default button must map to mrNo.
        EXPECT_EQ(built.results.value(chosen), qx::mrNo);
        // The box's font goes through messageFontFamily, which may substitute an installed family
        // for the requested one.
        EXPECT_EQ(built.box->font().family(), qx::messageFontFamily("SimSun", c.charset));
    }
}

TEST(BrokersDialogBoxTest, BrokersWithoutAFormStillCaptionTheButtons)
{
    qx::ScopedScriptedPresenter presenter;
    QObject owner;
    // The owner is a plain QObject and no TBrokersHost, yet captions are still filled in for the
    // buttons the box has.
    TBrokers brokers(&owner);
    brokers.SetWorkCenter(Variant(qx::DispatchPtr(std::make_shared<TextCentre>())));
    brokers.ShowMessage("W", "000007");
    const qx::MessageRequest& request = presenter->messages().first();
    EXPECT_EQ(request.buttonCaption(qx::mbOK), ButtonCaption("OK"));
    EXPECT_EQ(request.buttonCaption(qx::mbCancel), ButtonCaption("Cancel"));
    EXPECT_EQ(request.buttonCaption(qx::mbYes), "");  // not among the buttons

    brokers.SetUICodePage("437");
    brokers.ShowMessage("W", "000007");
    // Under code page 437 no captions are sent, which leaves the platform's own captions to the
    // box.
    EXPECT_TRUE(presenter->messages().last().buttonCaptions.isEmpty());
}

TEST(BrokersDialogBoxTest, MessageFontFallsBackToAnInstalledFamilyOfTheScript)
{
    // "SimSun" is a Windows family; the dialog must still draw Chinese.
    if (QFontDatabase::families().contains("SimSun", Qt::CaseInsensitive)) GTEST_SKIP();
    const QStringList simplified = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    if (simplified.isEmpty()) GTEST_SKIP() << "no Chinese font installed";
    // The requested charset picks the script: 134 yields the first Simplified Chinese family,
    // while 0 leaves the name unchanged.
    EXPECT_EQ(qx::messageFontFamily("SimSun", 134), simplified.first());
    EXPECT_EQ(qx::messageFontFamily("SimSun", 0), "SimSun");
}

}  // namespace

// A box asked for without captions (an error the exception barrier tells)
// takes the platform's captions from the installed Qt texts: the interface
// language, never the platform's English on a Chinese page.
TEST(BrokersDialogBoxTest, BoxesWithoutCaptionsSpeakTheInterfaceLanguage)
{
    // The translations are read from resources/lang in the source tree, which QX_TEST_SOURCE_DIR
    // names.
    const QString clientPath = qEnvironmentVariable("QX_TEST_SOURCE_DIR") + "/resources/lang/";
    struct Case {
        int codePage;
        QString title;
        QStringList buttons;
    };
    const Case cases[] = {
        {936, "错误", {"取消", "确定"}}, {950, "錯誤", {"取消", "確定"}}, {437, "Error", {"Cancel", "OK"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        // useQtTexts installs the Qt texts for the code page, and under 437 the title and buttons
        // stay in English.
        qx::useQtTexts(clientPath, c.codePage);
        qx::MessageRequest request;
        request.text = "The connection was lost.";
        request.kind = qx::DialogKind::Error;
        request.buttons = qx::mbOK | qx::mbCancel;
        const qx::BuiltMessageBox built = qx::buildMessageBox(request);
        EXPECT_EQ(built.box->windowTitle(), c.title);
        EXPECT_EQ(buttonTexts(built), sorted(c.buttons));
    }
}
