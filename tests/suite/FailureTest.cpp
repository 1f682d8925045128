// A service that cannot reach its server, or has no login, answers
// negatively (false, Empty, an error text or a DispatchError the caller
// catches); nothing crashes and nothing waits.

#include "SuiteTestSupport.h"

#include "suite/ProgIds.h"

#include <QTcpServer>

namespace qx::suite::test {
namespace {

class FailureTest : public SuiteTest {
protected:
    // Runs one fixed set of calls against whatever work centre it is given. The validator's
    // CheckValue answers false, leaves the out-argument at index 4 Empty and sets LastError. The
    // counter's SimpleSql and GetSysInfo, and the centre's GetMessage, throw DispatchError, while
    // TransactionSQL and SetUserDefine answer with a text instead.
    void expectNegativeAnswers(const Variant& centre)
    {
        const Variant validator = prop(centre, "Com_Validator");
        // The list is held in a named variable so that invoke can write back into it; element 4 is
        // read after the call.
        VariantList args{"ACTMA", "06", "DEMO", Variant::array({"500102"}), Variant()};
        EXPECT_FALSE(validator.toObject()->invoke("CheckValue", args).toBool());
        EXPECT_TRUE(args[4].isEmpty());
        EXPECT_FALSE(varToStr(prop(validator, "LastError")).isEmpty());

        const Variant counter = prop(centre, "Com_Counter");
        const Variant context = Variant::array({"DEMO", "DEMO"});
        EXPECT_THROW(call(counter, "GETCOUNTER",
                          {"SimpleSql", Variant::array({"SELECT MA006 FROM KPVMA", "MA006", "", "N"}), context}),
                     DispatchError);
        // These two members report failure as a returned text rather than a throw, so only the
        // kind of the answer is checked.
        EXPECT_TRUE(call(counter, "GETCOUNTER",
                         {"TransactionSQL",
                          Variant::array({Variant::array({"DELETE FROM ATTACH WHERE SeqNo = 1"}), ""}), context})
                        .isText());
        EXPECT_TRUE(
            call(counter, "GETCOUNTER", {"SetUserDefine", Variant::array({"DEMO", "", "P", "G/K", "True"}), context})
                .isText());
        EXPECT_THROW(call(counter, "GetSysInfo", {"DEMO"}), DispatchError);
        EXPECT_THROW(call(centre, "GetMessage", {"E", "100009"}), DispatchError);
    }
};

TEST_F(FailureTest, NoServerClass)
{
    // With the server class unregistered, the work centre cannot create its server object.
    // TearDown unregisters the same id again, so removing it here leaves nothing behind.
    ClassRegistry::unregisterClass(QString::fromLatin1(kServerProgId));
    expectNegativeAnswers(connectedWorkCenter());
}

TEST_F(FailureTest, NoLogin)
{
    // Connect is called with no login array, so the centre has no user at all.
    const Variant centre = CreateOleObject(QString::fromLatin1(kWorkCenterProgId));
    call(centre, "Connect");
    expectNegativeAnswers(centre);
}

TEST_F(FailureTest, LoginRefusedByTheServer)
{
    expectNegativeAnswers(connectedWorkCenter("NOBODY"));
}

TEST_F(FailureTest, ServerOnTheNetworkThatDoesNotAnswer)
{
    // A port that was just free: the connection is refused at once.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    // This overwrites the StagehandC.ini that SetUp wrote, so it must come before
    // connectedWorkCenter for the centre to read the new address.
    writeClientConfig(QStringLiteral("[Server Information]\nComputerName=127.0.0.2;\nServerPort=%1\n").arg(port));
    expectNegativeAnswers(connectedWorkCenter());
}

}  // namespace
}  // namespace qx::suite::test
