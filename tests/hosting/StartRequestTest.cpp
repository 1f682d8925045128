/*
 * Tests how the host's SetAction and SetParams calls reach the form. restrictCommandMask is tested
 * on its own. The other tests go through a controller built on the 8000 work centre, using the
 * HostTestForm that its Initialize created. Each table case first sets sentinel values on the
 * form, so the test shows which fields the call overwrote and which it kept.
 */
#include "HostingFixture.h"

#include "hosting/HostActions.h"

using StartRequest = HostingTest;

TEST(CommandMask, HostRightsOnlyEverRemoveCommands)
{
    struct Case {
        int rights;
        quint16 mask;
        quint16 expected;
    };
    // Host rights bits 0x02 and 0x08 clear command bits 0x08 and 0x02; the other low bits clear
    // the same bit. Example: 0xFD lacks 0x02, so 0x1FF & ~0x08 = 0x1F7. Bit 0x100 is never
    // cleared.
    const Case cases[] = {
        {0xFF, 0x1FF, 0x1FF},   // everything granted: untouched
        {0x00, 0x1FF, 0x100},   // nothing granted: the eight lowest bits go, 0x100 stays
        {0xFD, 0x1FF, 0x1F7},   // host 0x02 (delete) clears command 0x08
        {0xF7, 0x1FF, 0x1FD},   // host 0x08 (change) clears command 0x02
        {0xFE, 0x1FF, 0x1FE},   // add
        {0xFB, 0x1FF, 0x1FB},   // query
        {0xEF, 0x1FF, 0x1EF},   // print
        {0x1F, 0x1FF, 0x11F},   // the three unnamed bits
        {0xFF, 0x0F0, 0x0F0},   // nothing is granted back
        {0x100, 0x1FF, 0x100},  // host bits above 0xFF mean nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(restrictCommandMask(c.mask, c.rights), c.expected) << std::hex << "rights 0x" << c.rights;
}

TEST_F(StartRequest, SetActionRestrictsTheMaskBeforeTheCommandsAreUpdated)
{
    // The default host version 8000 passes the handshake, so Initialize returns 0.
    auto controller = newController();
    ASSERT_EQ(controller->Initialize(login()), 0);
    HostTestForm* form = HostTestForm::last;
    EXPECT_EQ(form->CommandMask(), TfrmRadical::kAllCommands);
    // 0xF5 lacks 0x02 and 0x08, which clear command bits 0x08 and 0x02: 0x1FF & ~0x0A = 0x1F5.
    EXPECT_EQ(controller->SetAction(0, 0xF5, qx::Variant()), 0);  // no change, no delete
    EXPECT_EQ(controller->SetAction(0, 0xFF, qx::Variant()), 0);  // cannot grant them back
    // Both updates already see 0x1F5. The restriction comes before each update, and the second
    // call starts from the reduced mask.
    EXPECT_EQ(form->masksAtUpdate, QList<quint16>({0x1F5, 0x1F5}));
}

TEST_F(StartRequest, ActionsMapToStartModes)
{
    struct Case {
        int action;
        quint8 mode;
        bool copiesParam;
    };
    // Actions 1 to 5, 7 and 8 keep their number as the mode; 10, 12 and 13 become 9, 10 and 11.
    // Any other action sets mode 0. Only actions 7, 8 and 10 copy the parameter.
    const Case cases[] = {
        {1, 1, false}, {2, 2, false},  {3, 3, false},   {4, 4, false},   {5, 5, false}, {7, 7, true},
        {8, 8, true},  {10, 9, true},  {12, 10, false}, {13, 11, false}, {0, 0, false}, {6, 0, false},
        {9, 0, false}, {11, 0, false}, {14, 0, false},  {-1, 0, false},
    };
    auto controller = newController();
    ASSERT_EQ(controller->Initialize(login()), 0);
    HostTestForm* form = HostTestForm::last;
    for (const Case& c : cases) {
        form->SetStartMode(99);
        form->SetStartParam(QStringLiteral("before"));
        // All rights are granted, so the mask takes no part here.
        EXPECT_EQ(controller->SetAction(c.action, 0xFF, QStringLiteral("param")), 0);
        EXPECT_EQ(form->StartRequest().mode, c.mode) << "action " << c.action;
        EXPECT_EQ(form->StartRequest().param, qx::Variant(c.copiesParam ? "param" : "before")) << "action " << c.action;
    }
}

TEST_F(StartRequest, SetParamsReadsTheStartKeyAndValue)
{
    using qx::Variant;
    struct Case {
        const char* what;
        Variant params;
        int result;
        QString key;    // expected start key afterwards
        Variant value;  // expected start value afterwards
    };
    const Variant previousValue = QStringLiteral("old value");
    // Element 1 is the key, and element 0 is ignored. If element 1 is an array, its elements 0 and
    // 1 are the key and the value. Any rejected shape returns -1 and leaves both the key and the
    // value as they were.
    const Case cases[] = {
        {"plain string", Variant::array({0, "K1"}), 0, "K1", previousValue},
        {"key and value", Variant::array({0, Variant::array({"K2", 5})}), 0, "K2", 5},
        {"number as key", Variant::array({0, 12}), 0, "12", previousValue},
        {"element 0 ignored", Variant::array({Variant::null(), "K3"}), 0, "K3", previousValue},
        {"null", Variant::null(), -1, "old", previousValue},
        {"not an array", Variant("K4"), -1, "old", previousValue},
        {"unassigned", Variant(), -1, "old", previousValue},
        {"no element 1", Variant::array({0}), -1, "old", previousValue},
        {"null element 1", Variant::array({0, Variant::null()}), -1, "old", previousValue},
        {"key without value", Variant::array({0, Variant::array({"K5"})}), -1, "old", previousValue},
    };
    auto controller = newController();
    ASSERT_EQ(controller->Initialize(login()), 0);
    HostTestForm* form = HostTestForm::last;
    for (const Case& c : cases) {
        // Restores the key and value before each case, so a rejected call can be told from one
        // that wrote them.
        form->SetStartKey(QStringLiteral("old"), previousValue);
        EXPECT_EQ(controller->SetParams(c.params), c.result) << c.what;
        EXPECT_EQ(form->StartRequest().key, c.key) << c.what;
        EXPECT_EQ(form->StartRequest().value, c.value) << c.what;
    }
}
