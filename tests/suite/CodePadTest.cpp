// The coding window of accounts: the tree built from the chart of accounts,
// opened on the caller's text, chosen and cancelled.

#include "SuiteTestSupport.h"

#include "suite/AccountTree.h"
#include "suite/AccountTreeWindow.h"

#include "platform/core/ClassRegistry.h"
#include "platform/core/Presenter.h"

#include <QTreeWidget>

namespace qx::suite::test {
namespace {

// Builds the ShowTree argument: table, two DEMO fields, the text the caller typed, a nested array
// naming the table and "09", and the user. Only the fourth element varies between tests.
Variant treeRequest(const char* currentText)
{
    return Variant::array(
        {"ACTMA", "DEMO", "DEMO", currentText, Variant::array({"ACTMA", "09", Variant::array({""})}), "ADMIN"});
}

class CodePadTest : public SuiteTest {
protected:
    void SetUp() override
    {
        SuiteTest::SetUp();
        // Nothing is made when the base setup failed fatally.
        if (HasFatalFailure()) return;
        centre = connectedWorkCenter();  // its session serves the objects made on their own
        // Both are members, so the work centre lives for the whole test alongside the pad it
        // serves.
        pad = CreateOleObject("CodePadC.Class1");
    }
    Variant centre;
    Variant pad;
};

TEST_F(CodePadTest, OpensOnTheCurrentAccountAndReturnsTheChosenOne)
{
    QString current;
    QStringList roots;
    // The handler runs when the tree window opens modally, and its return value becomes the
    // window's result. It records the starting choice and the root codes. It then selects 510102,
    // which ShowTree must hand back.
    scripted().onModal([&](QWidget* w) {
        auto* window = qobject_cast<AccountTreeWindow*>(w);
        current = window->chosenCode();
        for (int i = 0; i < window->treeWidget()->topLevelItemCount(); ++i)
            roots << window->treeWidget()->topLevelItem(i)->text(0);
        // The branch holding the starting account must already be opened, so the current item is
        // visible.
        EXPECT_TRUE(window->treeWidget()->currentItem()->parent()->isExpanded());
        EXPECT_TRUE(window->selectCode("510102"));
        return int(mrOk);
    });
    EXPECT_EQ(call(pad, "ShowTree", {treeRequest("500103")}), Variant(QStringLiteral("510102")));
    EXPECT_EQ(current, QStringLiteral("500103"));
    // Roots come in code order from the demo chart of accounts.
    EXPECT_EQ(roots, (QStringList{"1403", "1405", "1411", "2202", "5001", "5101", "6401"}));
}

// "5101" matches an account exactly. "51010" matches none, so the tree opens on 510101, the first
// account starting with it. takeCurrent cancels when nothing was chosen, so a missed match would
// return empty. One handler is queued for each of the two calls.
TEST_F(CodePadTest, APartOfACodeOpensOnTheFirstAccountBeginningWithIt)
{
    auto takeCurrent = [](QWidget* w) {
        return qobject_cast<AccountTreeWindow*>(w)->chosenCode().isEmpty() ? int(mrCancel) : int(mrOk);
    };
    scripted().onModal(takeCurrent);
    scripted().onModal(takeCurrent);
    EXPECT_EQ(call(pad, "ShowTree", {treeRequest("5101")}), Variant(QStringLiteral("5101")));
    EXPECT_EQ(call(pad, "ShowTree", {treeRequest("51010")}), Variant(QStringLiteral("510101")));
}

TEST_F(CodePadTest, CancelGivesEmpty)
{
    scripted().onModal([](QWidget*) { return int(mrCancel); });
    EXPECT_TRUE(call(pad, "ShowTree", {treeRequest("1403")}).isEmpty());
    // Exactly one modal window opened: cancelling brings up no further window or message.
    EXPECT_EQ(scripted().modalWindows(), QList<QString>{"AccountTreeWindow"});
}

// With an empty text nothing is chosen, so even pressing OK must return empty.
TEST_F(CodePadTest, NoCurrentAccountNoChoice)
{
    scripted().onModal([](QWidget* w) {
        EXPECT_TRUE(qobject_cast<AccountTreeWindow*>(w)->chosenCode().isEmpty());
        return int(mrOk);
    });
    EXPECT_TRUE(call(pad, "ShowTree", {treeRequest("")}).isEmpty());
}

// Order matters. An unknown table and a request too short to read come first, while the server
// class is still registered. The short request throws DispatchError, and the unknown table answers
// empty. After the class is unregistered and the login reset, the call answers empty, shows one
// message and opens no tree window.
TEST_F(CodePadTest, FailuresAreNegativeAnswers)
{
    EXPECT_TRUE(call(pad, "ShowTree",
                     {Variant::array({"ACTMA", "DEMO", "DEMO", "", Variant::array({"NOSUCH", "09"}), "ADMIN"})})
                    .isEmpty());
    EXPECT_THROW(call(pad, "ShowTree", {"ACTMA"}), DispatchError);
    ClassRegistry::unregisterClass("SrvIS01S.Class1");
    SuiteSession::current()->setLogin({"ADMIN", "DEMO", "DEMO", ""});
    EXPECT_TRUE(call(pad, "ShowTree", {treeRequest("1403")}).isEmpty());
    EXPECT_EQ(scripted().messages().size(), 1);
    EXPECT_TRUE(scripted().modalWindows().isEmpty());
}

// A chart row as buildAccountTree reads it: code, name, parent code and a detail flag that
// defaults to "Y".
Row account(const char* code, const char* parent, const char* detail = "Y")
{
    return {QString::fromLatin1(code), QStringLiteral("name ") + code, QString::fromLatin1(parent),
            QString::fromLatin1(detail)};
}

TEST(AccountTree, EveryAccountAppearsOnceUnderItsParent)
{
    // Nine nodes remain: 1, 11, 111, 12, 2, 3, 4, 5 and 6. The second "11" row and the empty code
    // are dropped.
    const AccountTree tree = buildAccountTree({
        account("1", ""), account("11", "1"), account("111", "11"), account("12", "1"),
        account("2", "9"),                                        // parent missing: a top account
        account("3", "3"),                                        // its own parent
        account("4", "5"), account("5", "6"), account("6", "4"),  // a loop of parents
        account("11", "2"),                                       // a second row of a code: ignored
        account("", "1"),                                         // no code: ignored
    });
    ASSERT_EQ(tree.nodes.size(), 9);
    QStringList roots;
    for (int r : tree.roots) roots << tree.nodes[r].code;
    // 2 has no such parent and 3 names itself, so both become roots. The loop 4→5→6→4 is broken at
    // 4, the first of the loop in input order. 4 becomes a root, and 6 keeps 4 as its parent.
    EXPECT_EQ(roots, (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(tree.nodes[tree.indexOf("1")].children.size(), 2);
    EXPECT_EQ(tree.nodes[tree.nodes[tree.indexOf("111")].parent].code, "11");
    EXPECT_EQ(tree.nodes[tree.nodes[tree.indexOf("6")].parent].code, "4");
    int reachable = 0;
    // std::function is needed because a lambda cannot call itself by name. The count proves every
    // node, including those in the loop, is reachable from a root exactly once.
    std::function<void(int)> walk = [&](int i) {
        ++reachable;
        for (int c : tree.nodes[i].children) walk(c);
    };
    for (int r : tree.roots) walk(r);
    EXPECT_EQ(reachable, tree.nodes.size());
}

// positionFor gives the node for an exact code, or else the first account whose code starts with
// the text. It gives -1 when none matches or the text is empty.
TEST(AccountTree, PositionForATypedText)
{
    const AccountTree tree = buildAccountTree({account("5001", ""), account("500101", "5001"), account("5101", "")});
    EXPECT_EQ(tree.nodes[tree.positionFor("5001")].code, "5001");
    EXPECT_EQ(tree.nodes[tree.positionFor("50010")].code, "500101");
    EXPECT_EQ(tree.positionFor("9"), -1);
    EXPECT_EQ(tree.positionFor(""), -1);
}

}  // namespace
}  // namespace qx::suite::test
