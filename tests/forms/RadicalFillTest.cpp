// Filling fields from the suite's look-up service and the phrase list,
// with the look-up window as a recording stand-in.

#include "RadicalTestScreen.h"

#include "../data/DataModuleFixture.h"
#include "platform/core/Dispatch.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "settings/Brokers.h"

#include <gtest/gtest.h>
#include <QPointer>

#include <memory>

using qx::Variant;

namespace {

// F2GetData returns the preset answer and records each request's first argument. GetPhrase2 hands
// back the preset phrase through the fourth argument, which the caller sees because args is passed
// by reference.
class FakeLookupWindow : public qx::DispatchObject {
public:
    FakeLookupWindow() : DispatchObject(QStringLiteral("PickWinC.Class1"))
    {
        addMethod(QStringLiteral("F2GetData"), [this](qx::VariantList& args) {
            requests.append(args.value(0));
            // The request is recorded before throwing, so a failing request still counts.
            if (fail) throw std::runtime_error("look-up window gone");
            return answer;
        });
        addMethod(QStringLiteral("GetPhrase2"), [this](qx::VariantList& args) {
            phraseAskedFor = qx::varToStr(args.value(3));
            // The answer goes back through args[3], not the return value.
            // PhraseReplacesTheTextOnlyWhenOneIsChosen expects an empty phrase to leave the field
            // as it was.
            args[3] = Variant(phrase);
            return Variant(0);
        });
    }
    Variant answer;
    bool fail = false;
    QString phrase;
    QString phraseAskedFor;
    QList<Variant> requests;
};

// A work centre whose services are plain objects but for the look-up window.
// The window keeps the requests it was sent, and a request carries the work
// centre: the centre holds the window weakly, so that the two do not keep
// each other alive after the test.
class ServicesWorkCenter : public qx::DispatchObject {
public:
    explicit ServicesWorkCenter(const std::shared_ptr<FakeLookupWindow>& window)
        : DispatchObject(QStringLiteral("OstrelWorkCenter.Manager"))
    {
        // Com_Validator and Com_Counter share this one plain object.
        const auto plain = std::make_shared<qx::DispatchObject>(QStringLiteral("Service"));
        addProperty(QStringLiteral("Com_Validator"),
                    [plain](const qx::VariantList&) { return Variant(qx::DispatchPtr(plain)); });
        addProperty(QStringLiteral("Com_F2Window"),
                    [weak = std::weak_ptr<FakeLookupWindow>(window)](const qx::VariantList&) {
                        // The weak pointer is locked on each read, so the property yields a null
                        // dispatch pointer once the fixture's window is gone.
                        return Variant(qx::DispatchPtr(weak.lock()));
                    });
        addProperty(QStringLiteral("Com_Counter"),
                    [plain](const qx::VariantList&) { return Variant(qx::DispatchPtr(plain)); });
    }
};

class RadicalFill : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensureRadicalTestApplication(); }
    void SetUp() override
    {
        form = CreateForm<TfrmRadicalTest>(false);
        // The work centre is set before Connect so that Connect reaches these services.
        form->Brokers()->SetWorkCenter(Variant(qx::DispatchPtr(std::make_shared<ServicesWorkCenter>(window))));
        form->Brokers()->Connect();  // the program data is not there; the services are
        data.addField(QStringLiteral("CODE"), qx::FieldType::String, 10);
        data.addField(QStringLiteral("NAME"), qx::FieldType::String, 20);
        data.addField(QStringLiteral("AMOUNT"), qx::FieldType::Float);
        // After createDataSet, append opens one new record for the fill to write its first row
        // into.
        data.createDataSet();
        data.append();
        showActive(form);
        // edFirst takes focus because the requests checked below carry its text.
        form->edFirst->setFocus();
    }
    void TearDown() override
    {
        if (form) qx::freeComponent(form.data());
    }

    qx::ScopedScriptedPresenter presenter;
    // The window is made with the fixture so SetUp can hand it to the work centre, and the fixture
    // holds the only strong reference.
    std::shared_ptr<FakeLookupWindow> window = std::make_shared<FakeLookupWindow>();
    qx::ClientDataSet data;
    QPointer<TfrmRadicalTest> form;
};

TEST_F(RadicalFill, RowsFillTheListedFieldsAndTheEdit)
{
    // Two rows are answered, so the first fills the current record and the second is appended.
    window->answer = Variant::array({Variant::array({"1405", "库存商品"}), Variant::array({"1406", "发出商品"})});
    form->edFirst->setText(QStringLiteral("14"));
    form->FillFieldsFromLookup(data.findField("CODE"), QStringLiteral("CODE,NAME"));

    ASSERT_EQ(window->requests.size(), 1);
    EXPECT_EQ(qx::varToStr(window->requests[0][4]), "14");  // the control's text
    // One record per row, the second appended after posting the first.
    data.post();
    EXPECT_EQ(data.recordCount(), 2);
    // Before first() is called, the current record is the appended second row.
    EXPECT_EQ(data.findField("CODE")->asString(), "1406");
    EXPECT_EQ(data.findField("NAME")->asString(), QStringLiteral("发出商品"));
    data.first();
    EXPECT_EQ(data.findField("CODE")->asString(), "1405");
    EXPECT_EQ(data.findField("NAME")->asString(), QStringLiteral("库存商品"));
    // The edit shows the first row's code, fully selected.
    EXPECT_EQ(form->edFirst->text(), "1405");
    EXPECT_EQ(form->edFirst->selectedText(), "1405");
}

TEST_F(RadicalFill, FloatFieldsAskWithoutThousandsSeparators)
{
    window->answer = Variant::array({Variant(1405.5)});
    // The edit's text holds a thousands separator, which the request for a float field must drop.
    form->edFirst->setText(QStringLiteral("1,405.5"));
    form->FillFieldsFromLookup(data.findField("AMOUNT"), QStringLiteral("AMOUNT"));
    ASSERT_EQ(window->requests.size(), 1);
    EXPECT_EQ(qx::varToStr(window->requests[0][4]), "1405.5");
    EXPECT_DOUBLE_EQ(data.findField("AMOUNT")->asFloat(), 1405.5);
    data.post();
    // One row gives one record, so nothing is appended.
    EXPECT_EQ(data.recordCount(), 1);
}

TEST_F(RadicalFill, FailureIsLoggedAndRaisedAgain)
{
    window->fail = true;
    // The count is taken before and after the call, so entries logged by earlier tests do not
    // matter.
    const int before = datatest::hostInstallation().alertLog(QStringLiteral("Class RadicalCF-461")).size();
    EXPECT_THROW(form->FillFieldsFromLookup(data.findField("CODE"), QStringLiteral("CODE")), std::exception);
    EXPECT_EQ(datatest::hostInstallation().alertLog(QStringLiteral("Class RadicalCF-461")).size(), before + 1);
}

TEST_F(RadicalFill, PhraseReplacesTheTextOnlyWhenOneIsChosen)
{
    // The field's current text is what the phrase window is asked for.
    data.findField("NAME")->setAsString(QStringLiteral("备"));
    window->phrase = QStringLiteral("备注说明");
    form->FillPhrase(data.findField("NAME"));
    EXPECT_EQ(window->phraseAskedFor, QStringLiteral("备"));
    EXPECT_EQ(data.findField("NAME")->asString(), QStringLiteral("备注说明"));

    // An empty phrase means nothing was chosen.
    window->phrase.clear();
    form->FillPhrase(data.findField("NAME"));
    EXPECT_EQ(data.findField("NAME")->asString(), QStringLiteral("备注说明"));
}

}  // namespace
