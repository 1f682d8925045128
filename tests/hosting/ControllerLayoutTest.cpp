// The shell calls the controller's operations by their position in the
// virtual table. These checks read the positions the compiler gave them
// (Itanium C++ ABI: a pointer to a virtual member holds 1 + its byte
// offset in the table) so that a reordering cannot go unnoticed.

#include "hosting/DLLBaseCtrller.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

template <class MemberPointer>
long slotOf(MemberPointer member)
{
    struct Representation {
        std::ptrdiff_t ptr;
        std::ptrdiff_t adj;
    };
    static_assert(sizeof(MemberPointer) == sizeof(Representation));
    Representation r;
    std::memcpy(&r, &member, sizeof r);
    EXPECT_EQ(r.ptr & 1, 1) << "not a virtual operation";
    return long((r.ptr - 1) / std::ptrdiff_t(sizeof(void*)));
}

}  // namespace

TEST(ControllerLayout, OperationsKeepTheirTablePositions)
{
    using C = TDLLBaseController;
    EXPECT_EQ(slotOf(&C::GetVersion), 0);
    EXPECT_EQ(slotOf(&C::GetVisible), 1);
    EXPECT_EQ(slotOf(&C::SetVisible), 2);
    EXPECT_EQ(slotOf(&C::GetHandle), 3);
    EXPECT_EQ(slotOf(&C::Initialize), 4);
    EXPECT_EQ(slotOf(&C::SetParams), 5);
    EXPECT_EQ(slotOf(&C::SetAction), 6);
    EXPECT_EQ(slotOf(&C::ShowModalForm), 7);
    EXPECT_EQ(slotOf(&C::FreeForm), 8);
    EXPECT_EQ(slotOf(&C::GetConnectInfo), 9);
    EXPECT_EQ(slotOf(&C::IsFormEmpty), 10);
    EXPECT_EQ(slotOf(&C::DoCreate), 11);
    EXPECT_EQ(slotOf(&C::DoShow), 12);
    EXPECT_EQ(slotOf(&C::DoHide), 13);
    EXPECT_EQ(slotOf(&C::DoDestroy), 14);
    EXPECT_EQ(slotOf(&C::DoClose), 15);
    EXPECT_EQ(slotOf(&C::Notify), 16);
    EXPECT_EQ(slotOf(&C::Reserved), 17);
}

TEST(ControllerLayout, FieldsFollowTheTableInTheirOrder)
{
    // Addresses within one object rise with the declaration order.
    struct Probe : TDLLBaseController {
        void GetVersion(QString&) override {}
        bool GetVisible() override { return false; }
        void SetVisible(bool) override {}
        qx::WindowHandle GetHandle() override { return 0; }
        int Initialize(const qx::Variant&) override { return 0; }
        int SetParams(const qx::Variant&) override { return 0; }
        int SetAction(int, int, const qx::Variant&) override { return 0; }
        void ShowModalForm(qx::Variant&) override {}
        void FreeForm(int) override {}
        int GetConnectInfo(qx::Variant&) override { return 0; }
        bool IsFormEmpty() override { return true; }
    } probe;
    const auto* table = reinterpret_cast<const char*>(&probe);
    const auto* reserved = reinterpret_cast<const char*>(&probe.FReserved);
    EXPECT_EQ(reserved - table, std::ptrdiff_t(sizeof(void*)));  // right after the table pointer
    EXPECT_LT(reserved, reinterpret_cast<const char*>(&probe.FWorkCenter));
    EXPECT_LT(reinterpret_cast<const char*>(&probe.FWorkCenter), reinterpret_cast<const char*>(&probe.FResultCode));
    EXPECT_LT(reinterpret_cast<const char*>(&probe.FResultCode), reinterpret_cast<const char*>(&probe.FResultValue));
    EXPECT_LT(reinterpret_cast<const char*>(&probe.FResultValue), reinterpret_cast<const char*>(&probe.FOnNotify));
}
