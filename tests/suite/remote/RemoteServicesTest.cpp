// The suite's services with the application server on another machine: the
// work centre, validator, counter service and look-up window reach the
// daemon over TCP and log in with the user's own password (asked for when
// the work centre was given none); the daemon also
// serves the look-up server a screen's second connection asks for. The
// in-process server class is withdrawn, so nothing can quietly stay local.

#include "server/tcp/RealServerDaemon.h"
#include "suite/SuiteTestSupport.h"

#include "platform/core/ClassRegistry.h"
#include "platform/wire/SocketConnection.h"
#include "suite/PasswordWindow.h"
#include "suite/PickWindow.h"
#include "suite/ProgIds.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace qx::suite::test {
namespace {

// Any loopback address other than 127.0.0.1 counts as another machine for
// the client settings, and still reaches this one.
const char* const kRemoteAddress = "127.0.0.2";

class RemoteServices : public SuiteTest {
protected:
    void SetUp() override
    {
        SuiteTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ClassRegistry::unregisterClass(QString::fromLatin1(kServerProgId));
        m_daemon = std::make_unique<server::test::RealServerDaemon>(m_settings,
                                                                    QHostAddress(QString::fromLatin1(kRemoteAddress)));
        ASSERT_TRUE(m_daemon->isListening());
        writeClientConfig(
            QStringLiteral("[CodePage]\nUICodePage=936\n[Server Information]\nComputerName=%1;backup.example\n"
                           "ServerPort=%2\n")
                .arg(QString::fromLatin1(kRemoteAddress))
                .arg(m_daemon->port()));
    }

    void TearDown() override
    {
        m_daemon.reset();
        SuiteTest::TearDown();
    }

    Variant workCenterWithPassword(const QString& user, const QString& password)
    {
        const Variant centre = CreateOleObject(QString::fromLatin1(kWorkCenterProgId));
        call(centre, "Connect", {Variant::array({user, "DEMO", "DEMO", password})});
        return centre;
    }

    std::unique_ptr<SocketConnection> lookupConnection(const QString& user, const QString& password)
    {
        auto connection = std::make_unique<SocketConnection>();
        connection->setAddress(QString::fromLatin1(kRemoteAddress));
        connection->setPort(m_daemon->port());
        connection->setServerName(QString::fromLatin1(kLookupProgId));
        connection->setUserName(user);
        connection->setPassword(password);
        connection->setConnectTimeout(10000);
        connection->setCallTimeout(10000);
        return connection;
    }

    std::unique_ptr<server::test::RealServerDaemon> m_daemon;
};

TEST_F(RemoteServices, ValidatorAndMessagesAnswerOverTheNetwork)
{
    const Variant centre = workCenterWithPassword("ADMIN", "admin");
    const Variant validator = prop(centre, "Com_Validator");
    VariantList args{"ACTMA", "06", "DEMO", Variant::array({"500102"}), Variant()};
    ASSERT_TRUE(validator.toObject()->invoke("CheckValue", args).toBool())
        << varToStr(prop(validator, "LastError")).toStdString();
    EXPECT_EQ(texts(args[4]), QStringList{"直接人工"});
    args = {"COPMA", "61", "DEMO", Variant::array({"NFMY"}), Variant()};
    ASSERT_TRUE(validator.toObject()->invoke("QueryData", args).toBool());
    EXPECT_EQ(varToStr(args[4].toArray().at(0, 0)), QStringLiteral("C002"));
    EXPECT_EQ(varToStr(call(validator, "QueryMaxSeq", {"KPVMB", "MB002", Variant::array({"5A", "", "5"})})),
              QStringLiteral("5102"));
    EXPECT_TRUE(varToStr(call(centre, "GetMessage", {"E", "100009"})).startsWith(QStringLiteral("会计科目不存在")));
    EXPECT_GE(m_daemon->sessionCount(), 1);
}

bool checkAccount(const Variant& validator)
{
    VariantList args{"ACTMA", "06", "DEMO", Variant::array({"500102"}), Variant(QStringLiteral("untouched"))};
    const bool found = validator.toObject()->invoke("CheckValue", args).toBool();
    EXPECT_EQ(found, args[4] != Variant(QStringLiteral("untouched")));
    return found;
}

TEST_F(RemoteServices, AWrongPasswordGetsNothingAndIsAskedForAgain)
{
    for (const char* password : {"wrong", "clerk"}) {  // the clerk's password is not the administrator's
        SCOPED_TRACE(password);
        const Variant centre = workCenterWithPassword("ADMIN", password);
        const Variant validator = prop(centre, "Com_Validator");
        EXPECT_FALSE(checkAccount(validator));
        EXPECT_TRUE(varToStr(prop(validator, "LastError")).contains(QStringLiteral("password")))
            << varToStr(prop(validator, "LastError")).toStdString();
        EXPECT_TRUE(scripted().modalWindows().isEmpty());  // the given password was tried, not asked for

        // The refused password is forgotten: the next use asks, and a
        // cancelled window still gets nothing.
        EXPECT_FALSE(checkAccount(validator));
        EXPECT_EQ(scripted().modalWindows(), QList<QString>{"PasswordWindow"});
        EXPECT_TRUE(varToStr(prop(validator, "LastError")).contains(QStringLiteral("No password")));
        EXPECT_THROW(call(prop(centre, "Com_Counter"), "GetSysInfo", {"DEMO"}), DispatchError);
        scripted().clear();
    }
}

TEST_F(RemoteServices, AMissingPasswordIsAskedForOnce)
{
    const Variant centre = workCenterWithPassword("ADMIN", "");
    QString shownUser;
    scripted().onModal([&](QWidget* w) {
        auto* window = qobject_cast<PasswordWindow*>(w);
        EXPECT_EQ(window->passwordEdit()->echoMode(), QLineEdit::Password);
        for (QLabel* label : window->findChildren<QLabel*>())
            if (label->text() == QLatin1String("ADMIN")) shownUser = label->text();
        window->passwordEdit()->setText(QStringLiteral("admin"));
        return int(mrOk);
    });
    EXPECT_TRUE(checkAccount(prop(centre, "Com_Validator")));
    EXPECT_EQ(shownUser, QStringLiteral("ADMIN"));
    // The session keeps its connection: later services do not ask again.
    EXPECT_TRUE(call(prop(centre, "Com_Counter"), "GetSysInfo", {"DEMO"}).isArray());
    EXPECT_EQ(scripted().modalWindows(), QList<QString>{"PasswordWindow"});
}

TEST_F(RemoteServices, PickWindowOffersTheRowsOfTheRemoteServer)
{
    const Variant centre = workCenterWithPassword("CLERK", "clerk");
    QStringList offered;
    scripted().onModal([&](QWidget* w) {
        auto* pick = qobject_cast<PickWindow*>(w);
        for (int r = 0; r < pick->shownRowCount(); ++r)
            offered << pick->table()->model()->index(r, 0).data().toString();
        EXPECT_TRUE(pick->chooseShownRow(1));
        return int(mrOk);
    });
    const Variant request = Variant::array({"PURMA", Variant::array({}), "01", false, "", "DEMO", "DEMO", 0, 1, false,
                                            3, "", "", "", "", true, true, centre, "CLERK"});
    const Variant chosen = call(prop(centre, "Com_F2Window"), "F2GetData", {request});
    EXPECT_EQ(offered, (QStringList{"P001", "P002"}));
    EXPECT_EQ(texts(chosen), (QStringList{"P002", "利达包装", "利达包装材料有限公司"}));
}

TEST_F(RemoteServices, CounterServiceReadsTheRemoteSettings)
{
    const Variant centre = workCenterWithPassword("ADMIN", "admin");
    const Variant info = call(prop(centre, "Com_Counter"), "GetSysInfo", {"DEMO"});
    ASSERT_TRUE(info.isArray());
    const VariantArray& table = info.toArray();
    QStringList names;
    for (int c = table.lowBound(2); c <= table.highBound(2); ++c) names << varToStr(table.at(table.lowBound(1), c));
    EXPECT_TRUE(names.contains(QStringLiteral("SYS001")));
}

TEST_F(RemoteServices, AServerThatWentAwayIsANegativeAnswerAndIsReachedAgainLater)
{
    const Variant centre = workCenterWithPassword("ADMIN", "admin");
    const Variant validator = prop(centre, "Com_Validator");
    ASSERT_TRUE(checkAccount(validator));
    const quint16 port = m_daemon->port();

    m_daemon.reset();
    // The broken connection, then the refused new one: both only a "no".
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(checkAccount(validator));
        EXPECT_FALSE(varToStr(prop(validator, "LastError")).isEmpty());
    }

    m_daemon = std::make_unique<server::test::RealServerDaemon>(
        m_settings, QHostAddress(QString::fromLatin1(kRemoteAddress)), port);
    ASSERT_TRUE(m_daemon->isListening());
    EXPECT_TRUE(checkAccount(validator)) << varToStr(prop(validator, "LastError")).toStdString();
    EXPECT_TRUE(scripted().modalWindows().isEmpty());  // the password given is still the session's
}

// What a screen's data module opens besides its main connection.
TEST_F(RemoteServices, TheDaemonServesTheLookUpServerToItsOwnUserOnly)
{
    auto connection = lookupConnection("CLERK", "clerk");
    const DispatchPtr lookupServer = connection->AppServer();
    ASSERT_TRUE(lookupServer);
    EXPECT_EQ(lookupServer->className(), QString::fromLatin1(kLookupProgId));
    EXPECT_EQ(lookupServer->call("Connect", {Variant::array({"KPVI42", "CLERK", "DEMO", "DEMO", true, false})}),
              Variant(0));
    const Variant rows = lookupServer->call("SimpleSql", {"SELECT MA001 FROM COPMA ORDER BY MA001", "MA001"});
    EXPECT_EQ(rows.toArray().count(1), 3);
    EXPECT_THROW(lookupServer->call("Connect", {Variant::array({"KPVI42", "ADMIN", "DEMO", "DEMO", true, false})}),
                 DispatchError);
    // No windows open in the daemon: the look-up window runs on the client.
    EXPECT_FALSE(lookupServer->hasMember("F2GetData"));

    auto wrong = lookupConnection("CLERK", "admin");
    EXPECT_THROW(wrong->Open(), DispatchError);
}

}  // namespace
}  // namespace qx::suite::test
