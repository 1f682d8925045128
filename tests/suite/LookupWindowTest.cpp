// The look-up window service driven through the scripted presenter: the pick
// window for codes and phrases, the character picker and the calculator, each
// chosen and cancelled.

#include "SuiteTestSupport.h"

#include "suite/CalculatorWindow.h"
#include "suite/CharacterWindow.h"
#include "suite/PickWindow.h"

#include "platform/core/ClassRegistry.h"
#include "platform/core/Presenter.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace qx::suite::test {
namespace {

// The 19-element request of the screens: table, condition values, query,
// flag, start text, company, database, window, 1, flag, product, three
// texts, a setting, two rights flags, the work centre, the user.
Variant fullRequest(const Variant& workCenter, const char* table, const Variant& conditions, const char* query,
                    const char* startText = "")
{
    // Index 0 is the table, 1 the conditions, 2 the query, 4 the start text, 17 the work centre
    // and 18 the user. For example, fullRequest(centre, "CMSMQ", {"5A"}, "20") gives 19 elements
    // with "DEMO" at indexes 5 and 6.
    return Variant::array({table, conditions, query, false, startText, "DEMO", "DEMO", 0, 1, false, 3, "", "", "", "",
                           true, true, workCenter, "ADMIN"});
}

// The 13-element request: the same first five, then the database and product.
Variant shortRequest(const char* table, const char* query, const Variant& conditions)
{
    // Unlike the full request, the query comes at index 1 and the conditions at index 2.
    return Variant::array({table, query, conditions, 1, "", "DEMO", 3, "", "", "", "", "", ""});
}

// Reads column 0 of rows 0 to shownRowCount()-1 through the table's model, so after setFilterText
// the list holds only the rows still shown.
QStringList shownFirstColumn(PickWindow* window)
{
    QStringList codes;
    for (int r = 0; r < window->shownRowCount(); ++r) codes << window->table()->model()->index(r, 0).data().toString();
    return codes;
}

class LookupWindowTest : public SuiteTest {
protected:
    // If the base SetUp failed fatally there is no database or registration, so no centre is made.
    void SetUp() override
    {
        SuiteTest::SetUp();
        if (HasFatalFailure()) return;
        centre = connectedWorkCenter();
        // Every test gets a centre connected with the default user and that centre's Com_F2Window.
        lookup = prop(centre, "Com_F2Window");
    }
    Variant centre;
    Variant lookup;
};

TEST_F(LookupWindowTest, DocumentTypesOfTheRequestedNatures)
{
    QStringList offered;
    // The scripted presenter calls this in place of running the window modally, and the int it
    // returns becomes the window's modal result.
    scripted().onModal([&](QWidget* w) {
        auto* pick = qobject_cast<PickWindow*>(w);
        offered = shownFirstColumn(pick);
        // The filter leaves a single row, so answering OK returns that row.
        pick->setFilterText(QStringLiteral("退料"));
        EXPECT_EQ(pick->shownRowCount(), 1);
        return int(mrOk);
    });
    const Variant chosen =
        call(lookup, "F2GetData", {fullRequest(centre, "CMSMQ", Variant::array({"5A", "D2", "D3"}), "20")});
    EXPECT_EQ(offered, (QStringList{"5101", "5102", "5201", "5202", "5301"}));
    // The answer reads as code, name, then the nature condition the row belongs to.
    EXPECT_EQ(texts(chosen), (QStringList{"5202", "退料单", "D2"}));
    EXPECT_EQ(scripted().modalWindows(), QList<QString>{"PickWindow"});
}

TEST_F(LookupWindowTest, VoucherTypesOpenOnTheCurrentText)
{
    int currentAtOpening = -1;
    scripted().onModal([&](QWidget* w) {
        // This records the row already chosen when the window opens, which the start text "9102"
        // selects.
        currentAtOpening = qobject_cast<PickWindow*>(w)->chosenRow();
        return int(mrOk);
    });
    const Variant chosen =
        call(lookup, "F2GetData", {fullRequest(centre, "CMSMQ", Variant::array({"91", "1"}), "23", "9102")});
    EXPECT_EQ(currentAtOpening, 1);  // 9101, 9102 offered; 9103 is not in use
    EXPECT_EQ(texts(chosen), (QStringList{"9102", "转账凭证", "91"}));
}

TEST_F(LookupWindowTest, TheShortRequestIsReadTheSameWay)
{
    scripted().onModal([](QWidget* w) {
        auto* pick = qobject_cast<PickWindow*>(w);
        // This chooses the last shown row, which is the only row under the single condition "D3".
        EXPECT_TRUE(pick->chooseShownRow(pick->shownRowCount() - 1));
        return int(mrOk);
    });
    const Variant chosen = call(lookup, "F2GetData", {shortRequest("CMSMQ", "20", Variant::array({"D3"}))});
    EXPECT_EQ(texts(chosen), (QStringList{"5301", "成本结转单", "D3"}));
}

TEST_F(LookupWindowTest, CancelOrNothingChosenGivesEmpty)
{
    scripted().onModal([](QWidget*) { return int(mrCancel); });
    EXPECT_TRUE(call(lookup, "F2GetData", {fullRequest(centre, "CMSMQ", Variant::array({"5A"}), "20")}).isEmpty());

    // OK with a filter that hides every row still gives Empty, the same as cancelling.
    scripted().onModal([](QWidget* w) {
        qobject_cast<PickWindow*>(w)->setFilterText(QStringLiteral("no such type"));
        return int(mrOk);
    });
    EXPECT_TRUE(call(lookup, "F2GetData", {fullRequest(centre, "CMSMQ", Variant::array({"5A"}), "20")}).isEmpty());
}

TEST_F(LookupWindowTest, EnterInTheFilterChoosesAndTheWindowRefusesAnEmptyChoice)
{
    scripted().onModal([](QWidget* w) {
        auto* pick = qobject_cast<PickWindow*>(w);
        pick->setFilterText(QStringLiteral("nothing like this"));
        pick->accept();  // nothing to choose: stays open
        EXPECT_EQ(pick->result(), 0);
        pick->setFilterText(QStringLiteral("5102"));
        // Return in the filter edit accepts the window and sets the ModalResult property, which
        // the callback then passes on as its own result.
        QTest::keyClick(pick->filterEdit(), Qt::Key_Return);
        EXPECT_EQ(pick->property("ModalResult").toInt(), int(mrOk));
        return pick->property("ModalResult").toInt();
    });
    EXPECT_EQ(texts(call(lookup, "F2GetData", {fullRequest(centre, "CMSMQ", Variant::array({"5A"}), "20")})),
              (QStringList{"5102", "委外入库单", "5A"}));
}

TEST_F(LookupWindowTest, UnknownLookUpOffersNothing)
{
    // An unknown table opens no window. It answers Empty and names the table in LastError. A bare
    // string in place of the request array throws instead.
    EXPECT_TRUE(call(lookup, "F2GetData", {fullRequest(centre, "NOSUCH", Variant::array({"1"}), "99")}).isEmpty());
    EXPECT_TRUE(scripted().modalWindows().isEmpty());
    EXPECT_TRUE(varToStr(prop(lookup, "LastError")).contains("NOSUCH"));
    EXPECT_THROW(call(lookup, "F2GetData", {"CMSMQ"}), DispatchError);
}

TEST_F(LookupWindowTest, ServerFailureIsShownAndGivesEmpty)
{
    ClassRegistry::unregisterClass("SrvIS01S.Class1");
    call(centre, "Connect", {Variant::array({"ADMIN", "DEMO", "DEMO"})});  // forget the server object
    EXPECT_TRUE(call(lookup, "F2GetData", {fullRequest(centre, "CMSMQ", Variant::array({"5A"}), "20")}).isEmpty());
    // The server failure is reported through exactly one Error message, and no pick window opens.
    ASSERT_EQ(scripted().messages().size(), 1);
    EXPECT_EQ(scripted().messages().first().kind, DialogKind::Error);
    EXPECT_TRUE(scripted().modalWindows().isEmpty());
}

TEST_F(LookupWindowTest, LookUpServerMadeOnItsOwnTakesTheLoginOfTheRequest)
{
    SuiteSession::makeCurrent(nullptr);  // as in a screen without a connected work centre
    // With no current session, the server is made directly and the request carries an Empty work
    // centre, so the login has to come from the request itself.
    const Variant server = CreateOleObject("PickWinS.Class1");
    scripted().onModal([](QWidget*) { return int(mrOk); });
    const Variant request = fullRequest(Variant(), "CMSMQ", Variant::array({"D2"}), "20");
    EXPECT_EQ(texts(call(server, "F2GetData", {request})), (QStringList{"5201", "领料单", "D2"}));
}

TEST_F(LookupWindowTest, PhrasesOfTheUserAndOfEverybody)
{
    // One phrase is stored for ADMIN and one for CLERK. Only ADMIN's phrase may appear in ADMIN's
    // list, alongside the phrases shown for everybody.
    direct().runAffected("INSERT INTO \"QRXPH\" (\"PH001\", \"PH002\", \"PH003\") VALUES (?, ?, ?)",
                         {"ADMIN", "01", "管理员常用语"});
    direct().runAffected("INSERT INTO \"QRXPH\" (\"PH001\", \"PH002\", \"PH003\") VALUES (?, ?, ?)",
                         {"CLERK", "01", "会计员常用语"});
    QStringList offered;
    scripted().onModal([&](QWidget* w) {
        auto* pick = qobject_cast<PickWindow*>(w);
        offered = shownFirstColumn(pick);
        pick->chooseShownRow(0);
        return int(mrOk);
    });
    // Index 3 is both the search text and the out-value. The return value is 0 when a phrase is
    // chosen and -1 on cancel, in which case index 3 keeps the typed text.
    VariantList args{"ADMIN", "DEMO", 0, QStringLiteral("结转")};
    EXPECT_EQ(lookup.toObject()->invoke("GetPhrase2", args), Variant(0));
    EXPECT_EQ(offered, QStringList{"月末结转"});  // the text narrows the list
    EXPECT_EQ(args[3], Variant(QStringLiteral("月末结转")));

    scripted().onModal([&](QWidget* w) {
        offered = shownFirstColumn(qobject_cast<PickWindow*>(w));
        return int(mrCancel);
    });
    args = {"ADMIN", "DEMO", 0, QStringLiteral("没有这样的")};
    EXPECT_EQ(lookup.toObject()->invoke("GetPhrase2", args), Variant(-1));
    EXPECT_EQ(offered, (QStringList{"管理员常用语", "按单据汇总", "月末结转"}));  // nothing matched: all of them
    EXPECT_EQ(args[3], Variant(QStringLiteral("没有这样的")));
}

TEST_F(LookupWindowTest, PhrasesForAScreenWithoutAWorkCentreTakeTheCallersLogin)
{
    SuiteSession::makeCurrent(nullptr);
    const Variant server = CreateOleObject("PickWinS.Class1");
    scripted().onModal([](QWidget*) { return int(mrOk); });
    VariantList args{"CLERK", "DEMO", 0, QString()};
    // The user and company come from the first two arguments, so CLERK's list is the one shown.
    EXPECT_EQ(server.toObject()->invoke("GetPhrase2", args), Variant(0));
    EXPECT_EQ(args[3], Variant(QStringLiteral("按单据汇总")));
}

TEST_F(LookupWindowTest, CharactersPutTogether)
{
    scripted().onModal([](QWidget* w) {
        auto* window = qobject_cast<CharacterWindow*>(w);
        const int at = int(CharacterWindow::characters().indexOf(QStringLiteral("℃")));
        // The flat index is split into row and column. For example, with kColumns of 10, index 23
        // is row 2, column 3.
        EXPECT_TRUE(window->insertCharacterAt(at / CharacterWindow::kColumns, at % CharacterWindow::kColumns));
        window->textEdit()->insert(QStringLiteral("25"));
        // A row outside the grid is refused, and nothing is inserted.
        EXPECT_FALSE(window->insertCharacterAt(999, 0));
        return int(mrOk);
    });
    // The member is spelled "ShowCharaters". Cancelling answers an empty string rather than Empty.
    EXPECT_EQ(call(lookup, "ShowCharaters", {}), Variant(QStringLiteral("℃25")));
    scripted().onModal([](QWidget*) { return int(mrCancel); });
    EXPECT_EQ(call(lookup, "ShowCharaters", {}), Variant(QString()));
}

TEST_F(LookupWindowTest, CalculatorWorksOutTheTypedArithmetic)
{
    QString shownAtOpening;
    scripted().onModal([&](QWidget* w) {
        auto* calc = qobject_cast<CalculatorWindow*>(w);
        shownAtOpening = calc->expressionEdit()->text();
        // The opening text "1,234.5" has its thousands separator read as nothing, so the
        // expression is 1234.5 × 2.5 = 3086.25. The value is returned as text.
        calc->setExpression(calc->expression() + QStringLiteral("×(2+0.5)"));
        EXPECT_EQ(calc->resultLabel()->text(), QStringLiteral("= 3086.25"));
        return int(mrOk);
    });
    EXPECT_EQ(call(lookup, "GetCalcValue", {QStringLiteral("1,234.5"), 0}), Variant(QStringLiteral("3086.25")));
    EXPECT_EQ(shownAtOpening, QStringLiteral("1,234.5"));
}

TEST_F(LookupWindowTest, CalculatorKeepsTheTextWhenCancelledOrWrong)
{
    scripted().onModal([](QWidget* w) {
        qobject_cast<CalculatorWindow*>(w)->setExpression(QStringLiteral("1+1"));
        return int(mrCancel);
    });
    // On cancel the caller's text comes back unchanged, even though the expression was edited.
    EXPECT_EQ(call(lookup, "GetCalcValue", {QStringLiteral("12"), 0}), Variant(QStringLiteral("12")));

    scripted().onModal([](QWidget* w) {
        auto* calc = qobject_cast<CalculatorWindow*>(w);
        // Dividing by zero is refused: ModalResult stays mrNone and the label gives the reason. A
        // later OK still returns the original "12".
        calc->setExpression(QStringLiteral("8/(4-4)"));
        calc->accept();  // refused: the window stays and says why
        EXPECT_EQ(calc->property("ModalResult").toInt(), int(mrNone));
        EXPECT_TRUE(calc->resultLabel()->text().contains(QStringLiteral("除数为零")));
        return int(mrOk);
    });
    EXPECT_EQ(call(lookup, "GetCalcValue", {QStringLiteral("12"), 0}), Variant(QStringLiteral("12")));
}

TEST_F(LookupWindowTest, CalculatorKeysBuildTheExpression)
{
    // The calculator starts at "7". × then 6 then = gives 42, and − then 2 extends it to "42−2".
    CalculatorWindow calc(QStringLiteral("7"));
    const auto buttons = calc.findChildren<QPushButton*>();
    // This clicks the first button whose caption matches. A missing key is recorded as a failure,
    // and the test goes on.
    auto press = [&](const QString& key) {
        for (QPushButton* b : buttons)
            if (b->text() == key) return b->click();
        ADD_FAILURE() << "no key " << key.toStdString();
    };
    for (const char* key : {"×", "6", "=", "−", "2"}) press(QString::fromUtf8(key));
    EXPECT_EQ(calc.expression(), QStringLiteral("42−2"));
    press(QStringLiteral("←"));
    // ← takes one character off, then C empties the whole expression.
    press(QStringLiteral("C"));
    EXPECT_TRUE(calc.expression().isEmpty());
}

}  // namespace
}  // namespace qx::suite::test
