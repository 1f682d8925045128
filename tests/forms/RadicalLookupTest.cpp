// The look-up window's entry points, called by name as the suite's look-up
// combo boxes call them, and the list picker's guard.

#include "RadicalScreenFixture.h"

#include "controls/QrxEdit.h"
#include "platform/core/Component.h"
#include "platform/core/UserRights.h"
#include "platform/widgets/ScriptedPresenter.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QPointer>

namespace {

using RadicalLookup = RadicalScreenTest;

TEST_F(RadicalLookup, GetBaseClassParamByNameFillsTheLookupParameters)
{
    form->SetCaption(QStringLiteral("凭证设置"));
    form->SetDateFormat(4, QStringLiteral("."));
    form->SetFastInput(true);
    // The rights are bits 0–14 plus the read-only bit of the first amount group. No bit is set for
    // the second group, so SecondAmountGroup must stay false.
    form->SetRights(UserRights::range(0, 14) | (quint64(1) << UserRights::kFirstAmountReadOnly));
    form->openParamToGive = qx::Variant(QStringLiteral("ACTMA;06"));

    // The arguments are passed as QVariants, as a by-name caller passes them. The second is an
    // empty TInteraParam, which the call fills and writes back into args[1].
    QVariantList args{QVariant::fromValue<QObject*>(form->edLookup), QVariant::fromValue(TInteraParam())};
    ASSERT_TRUE(qx::invokeMethod(form, QStringLiteral("GetBaseClassParam"), args));
    const TInteraParam param = args[1].value<TInteraParam>();

    ASSERT_EQ(form->keyCalls.size(), 1);
    EXPECT_EQ(form->keyCalls[0].hook, 2);
    EXPECT_EQ(form->keyCalls[0].key, 113);
    // The hook runs in state 1, the state in which DoF2Key gives openParamToGive. Once the call
    // returns, the state is back to 0.
    EXPECT_EQ(form->keyCalls[0].lookupState, 1);
    EXPECT_EQ(form->keyCalls[0].control, form->edLookup);
    EXPECT_EQ(form->LookupExchange().state, 0);

    EXPECT_EQ(qx::varToStr(param.FF2OpenParam), "ACTMA;06");
    EXPECT_EQ(param.DateFormat, 4);
    EXPECT_EQ(param.DateSeparator, ".");
    EXPECT_TRUE(param.FirstAmountGroup);  // read-only still shows the group
    EXPECT_FALSE(param.SecondAmountGroup);
    EXPECT_TRUE(param.FastInput);
    EXPECT_EQ(param.Caption, QStringLiteral("凭证设置"));
    EXPECT_EQ(param.UICodePage, "936");
    // Both code-page converters must be set, and the converter into the database must leave this
    // text unchanged.
    ASSERT_TRUE(param.ToDBCodePage && param.FromDBCodePage);
    EXPECT_EQ(param.ToDBCodePage(QStringLiteral("科目")), QStringLiteral("科目"));
}

TEST_F(RadicalLookup, EachRequestStartsWithoutTheLastOpeningParameter)
{
    form->openParamToGive = qx::Variant(QStringLiteral("first"));
    TInteraParam param;
    form->GetBaseClassParam(form->edLookup, param);
    form->openParamToGive = qx::Variant();
    // The second request has no parameter to give. FF2OpenParam must come back empty rather than
    // keep "first" in the reused param.
    form->GetBaseClassParam(form->edLookup, param);
    EXPECT_TRUE(param.FF2OpenParam.isEmpty());
}

TEST_F(RadicalLookup, SetReturnByNameHandsTheValueToTheF2Hook)
{
    QVariantList args{QVariant::fromValue<QObject*>(form->edLookup),
                      QVariant::fromValue(qx::Variant::array({qx::Variant("1405"), qx::Variant("库存商品")}))};
    // SetReturn hands the two-element array over through LookupExchange().returned. The hook runs
    // in state 2 and copies the array to returnSeen, where element 1 is the name.
    ASSERT_TRUE(qx::invokeMethod(form, QStringLiteral("SetReturn"), args));
    ASSERT_EQ(form->keyCalls.size(), 1);
    EXPECT_EQ(form->keyCalls[0].lookupState, 2);
    EXPECT_EQ(qx::varToStr(form->returnSeen[1]), QStringLiteral("库存商品"));
    EXPECT_EQ(form->LookupExchange().state, 0);
}

TEST_F(RadicalLookup, AFailingHookStillEndsTheLookupState)
{
    struct Failing : TfrmRadicalTest {
        Failing() : TfrmRadicalTest(false) {}
        // The hook throws while the look-up is running. The state must still be back to 0 once the
        // exception has left SetReturn.
        void DoF2Key(quint16&, QWidget*) override { throw std::runtime_error("look-up failed"); }
    };
    QPointer<Failing> failing = CreateForm<Failing>();
    EXPECT_THROW(failing->SetReturn(nullptr, qx::Variant(1)), std::runtime_error);
    EXPECT_EQ(failing->LookupExchange().state, 0);
    qx::freeComponent(failing.data());
}

TEST_F(RadicalLookup, NoListPickerWhileTheLookupWindowIsServed)
{
    // While the look-up window is being served (state 1), the picker must refuse without touching
    // the selection or opening any window.
    form->SetLookupState(1);
    QString selected = QStringLiteral("unchanged");
    EXPECT_FALSE(
        form->PickFromList(qx::Variant::array({qx::Variant("A")}), qx::Variant::array({qx::Variant("a")}), selected));
    EXPECT_EQ(selected, "unchanged");
    EXPECT_TRUE(presenter->modalWindows().isEmpty());
}

TEST_F(RadicalLookup, ListPickerShowsModallyOwnedByTheScreen)
{
    // The presenter answers the modal window with 2, and PickFromList reports that as false.
    presenter->onModal([](QWidget* window) { return 2; });  // cancelled
    QString selected;
    EXPECT_FALSE(
        form->PickFromList(qx::Variant::array({qx::Variant("A")}), qx::Variant::array({qx::Variant("a")}), selected));
    EXPECT_EQ(presenter->modalWindows().size(), 1);
}

}  // namespace
