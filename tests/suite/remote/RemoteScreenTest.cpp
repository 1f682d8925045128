// The voucher-setting screen started the shell's way against an application
// server on another machine: the daemon serves a fresh demo database on a
// loopback address other than 127.0.0.1 (so nothing is created in process),
// the shell asks for the password through the presenter, and the screen's
// data module logs in with it over TCP. A refused password opens nothing.

#include "server/tcp/RealServerDaemon.h"

#include "ModuleLoader.h"
#include "ShellOptions.h"
#include "ShellPasswordWindow.h"
#include "ShellSession.h"
#include "hosting/DLLBaseCtrller.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Dispatch.h"
#include "platform/core/LoginPassword.h"
#include "platform/core/Registry.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "platform/wire/HeldLoginTickets.h"
#include "platform/wire/SocketConnection.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>

namespace {

const char* const kRemoteAddress = "127.0.0.2";

// Counts the daemon's log lines of accepted logins, by password and by
// login ticket, while it lives.
class LoginLog {
public:
    LoginLog()
    {
        s_byPassword = 0;
        s_byTicket = 0;
        m_previous = qInstallMessageHandler(&LoginLog::handle);
    }
    ~LoginLog() { qInstallMessageHandler(m_previous); }
    static int byPassword() { return s_byPassword.load(); }
    static int byTicket() { return s_byTicket.load(); }

private:
    static void handle(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        if (text.endsWith(QLatin1String("logged in by login ticket")))
            ++s_byTicket;
        else if (text.endsWith(QLatin1String("logged in")))
            ++s_byPassword;
    }
    static inline std::atomic_int s_byPassword{0};
    static inline std::atomic_int s_byTicket{0};
    QtMessageHandler m_previous = nullptr;
};

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "suite_remote_screen_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}

class RemoteScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApplication();
        ASSERT_TRUE(m_runtime.isValid());
        prepareRuntime(0);  // the demo database, before the daemon serves it
        m_daemon = std::make_unique<qx::server::test::RealServerDaemon>(
            qx::server::DatabaseSettings::sqliteFile(m_runtime.filePath(QStringLiteral("server/SrvIS01S.db"))),
            QHostAddress(QString::fromLatin1(kRemoteAddress)));
        ASSERT_TRUE(m_daemon->isListening());
        prepareRuntime(m_daemon->port());  // the client configuration naming it
        qputenv("QX_REGISTRY", m_runtime.filePath(QStringLiteral("registry.ini")).toUtf8());
        qx::Registry::reload();
        qx::forgetLoginPasswords();
        qx::auth::forgetLoginTickets();
    }

    void TearDown() override
    {
        // The shell's session that listened to the controller has ended.
        if (m_controller) m_controller->FOnNotify = nullptr;
        if (m_controller && !m_controller->IsFormEmpty()) m_controller->FreeForm(1);
        m_controller.reset();
        QApplication::processEvents();
        m_daemon.reset();
        qx::forgetLoginPasswords();
        qx::auth::forgetLoginTickets();
    }

    void prepareRuntime(int port)
    {
        const QString bin = qEnvironmentVariable("QX_BIN_DIR");
        QProcess setup;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_runtime.path());
        env.insert(QStringLiteral("QX_PORT"), QString::number(port));
        setup.setProcessEnvironment(env);
        setup.start(QStringLiteral("bash"),
                    {qEnvironmentVariable("QX_TEST_SOURCE_DIR") + QStringLiteral("/scripts/setup-runtime.sh"),
                     m_runtime.path(), bin, QStringLiteral("--server"), QString::fromLatin1(kRemoteAddress)});
        ASSERT_TRUE(setup.waitForFinished(120000));
        ASSERT_EQ(setup.exitCode(), 0) << setup.readAllStandardError().toStdString();
    }

    // Types the password into the shell's password window, or cancels it.
    void answerPasswordWindow(const QString& password)
    {
        m_presenter->onModal([password](QWidget* window) {
            auto* asked = qobject_cast<ShellPasswordWindow*>(window);
            EXPECT_NE(asked, nullptr);
            if (!asked || password.isEmpty()) return int(qx::mrCancel);
            // The runtime's interface is Simplified Chinese (936).
            EXPECT_EQ(asked->windowTitle(), QStringLiteral("登录应用服务器"));
            EXPECT_EQ(asked->passwordEdit()->echoMode(), QLineEdit::Password);
            asked->passwordEdit()->setText(password);
            return int(qx::mrOk);
        });
    }

    // Runs the shell's start of the screen (controller, work centre, login)
    // as user ADMIN of company DEMO; true when the screen was initialised.
    bool startScreen()
    {
        const LoadedModule module = loadModule(qEnvironmentVariable("QX_BIN_DIR") + QStringLiteral("/KPVI42C.so"));
        EXPECT_TRUE(module.getController) << module.error.toStdString();
        if (!module.getController) return false;
        m_controller.reset(module.getController());
        ShellOptions options;
        options.user = QStringLiteral("ADMIN");
        options.company = QStringLiteral("DEMO");
        options.login3 = QStringLiteral("DEMO");
        ShellSession session(options, m_out, m_err);
        return session.start(*m_controller);
    }

    // The screen as the shell knows it: a window found by its handle, its
    // parts by their names.
    QWidget* form() const { return QWidget::find(WId(m_controller->GetHandle())); }
    template <class Part>
    Part* part(const char* name) const
    {
        return qx::findOwnedComponent<Part>(form(), QLatin1String(name));
    }

    QTemporaryDir m_runtime;
    std::unique_ptr<qx::server::test::RealServerDaemon> m_daemon;
    qx::ScopedScriptedPresenter m_presenter;
    std::unique_ptr<TDLLBaseController> m_controller;
    QString m_outText, m_errText;
    QTextStream m_out{&m_outText}, m_err{&m_errText};
};

TEST_F(RemoteScreen, TheAskedPasswordOpensTheMainDataOverTheNetwork)
{
    answerPasswordWindow(QStringLiteral("admin"));
    ASSERT_TRUE(startScreen()) << m_errText.toStdString() << m_presenter->messageTexts().join('\n').toStdString();
    EXPECT_EQ(m_presenter->modalWindows(), QList<QString>{"ShellPasswordWindow"});

    ASSERT_NE(form(), nullptr);
    auto* mainData = part<qx::ClientDataSet>("cdsMain");
    ASSERT_NE(mainData, nullptr);
    qx::ClientDataSet& main = *mainData;
    if (!main.isActive()) main.open();
    EXPECT_TRUE(main.isActive());
    EXPECT_GT(main.recordCount(), 0);
    // The main and the look-up connection are both the daemon's sessions.
    EXPECT_TRUE(qx::server::test::eventually([this] { return m_daemon->sessionCount() >= 2; }))
        << m_daemon->sessionCount();
}

// The shell's password check takes a login ticket; the screen's main and
// look-up connections present it instead of proving the password again.
TEST_F(RemoteScreen, AnOpeningProvesThePasswordOnce)
{
    const LoginLog logins;
    answerPasswordWindow(QStringLiteral("admin"));
    ASSERT_TRUE(startScreen()) << m_errText.toStdString() << m_presenter->messageTexts().join('\n').toStdString();
    EXPECT_TRUE(qx::server::test::eventually([] { return LoginLog::byTicket() >= 2; })) << LoginLog::byTicket();
    EXPECT_EQ(LoginLog::byPassword(), 1);
}

TEST_F(RemoteScreen, ARefusedPasswordIsToldAndOpensNoScreen)
{
    answerPasswordWindow(QStringLiteral("clerk"));  // a real password, but not the administrator's
    EXPECT_FALSE(startScreen());
    const QString told = m_presenter->messageTexts().join('\n');
    // In the runtime's interface language (936), the server's reason too.
    EXPECT_TRUE(told.contains(QStringLiteral("无法以 ADMIN 登录应用服务器"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("用户名或密码错误"))) << told.toStdString();
    if (QWidget* screen = form()) {
        EXPECT_FALSE(screen->isVisible());
        ASSERT_NE(part<qx::ClientDataSet>("cdsMain"), nullptr);
        EXPECT_FALSE(part<qx::ClientDataSet>("cdsMain")->isActive());
    }
}

// A host that hands the screen a password the server refuses (the work
// centre's own is right): the data module's connection is refused, the user
// is told, and neither connection stays open behind a screen that failed.
TEST_F(RemoteScreen, TheDataModuleTellsARefusedPasswordAndStaysUnconnected)
{
    const LoadedModule module = loadModule(qEnvironmentVariable("QX_BIN_DIR") + QStringLiteral("/KPVI42C.so"));
    ASSERT_TRUE(module.getController) << module.error.toStdString();
    m_controller.reset(module.getController());
    m_controller->FWorkCenter = qx::CreateOleObject(QStringLiteral("OstrelWorkCenter.Manager"));
    qx::oleInvoke(m_controller->FWorkCenter, QStringLiteral("Connect"),
                  {qx::Variant::array({QStringLiteral("ADMIN"), QStringLiteral("DEMO"), QStringLiteral("DEMO"),
                                       QStringLiteral("admin")})});
    qx::setLoginPassword(QStringLiteral("ADMIN"), QStringLiteral("clerk"));

    const qx::Variant login = qx::Variant::array(
        {QStringLiteral("ADMIN"), QStringLiteral("DEMO"), QStringLiteral("DEMO"), qint64(0), qx::VariantArray(0, 11)});
    EXPECT_ANY_THROW(m_controller->Initialize(login));
    const QString told = m_presenter->messageTexts().join('\n');
    EXPECT_TRUE(told.contains(QStringLiteral("Cannot log in to the application server %1").arg(kRemoteAddress)))
        << told.toStdString();
    QWidget* screen = form();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->isVisible());
    for (const char* connection : {"MIDAS", "scLookUpData"}) {
        ASSERT_NE(part<qx::SocketConnection>(connection), nullptr) << connection;
        EXPECT_FALSE(part<qx::SocketConnection>(connection)->connected()) << connection;
    }
}

// Before it asks, the shell checks once that the server answers: that
// probe is the one connection of the start, and it asks for no login. The
// daemon's thread notices its end a moment after the shell returns, so the
// count of sessions is awaited, not read at once.
TEST_F(RemoteScreen, NoPasswordGivenEndsTheStartLeavingNoConnection)
{
    answerPasswordWindow(QString());
    EXPECT_FALSE(startScreen());
    EXPECT_TRUE(m_errText.contains(QStringLiteral("没有输入用户 ADMIN 在应用服务器"))) << m_errText.toStdString();
    EXPECT_EQ(m_presenter->modalWindows(), QList<QString>{"ShellPasswordWindow"});
    EXPECT_TRUE(qx::server::test::eventually([this] { return m_daemon->sessionCount() == 0; }))
        << m_daemon->sessionCount();
    EXPECT_TRUE(m_controller->IsFormEmpty());
}

}  // namespace

namespace {

// Which configured servers the shell logs in to with a password.
TEST(ConfiguredServerOfFile, NamesTheFirstServerAndWhetherItIsInProcess)
{
    struct Case {
        const char* section;
        const char* address;
        int port;
        bool inProcess;
    };
    const Case cases[] = {
        {"[Server Information]\nComputerName=127.0.0.1\n", "127.0.0.1", 211, true},
        {"[Server Information]\nComputerName=LocalHost\nServerPort=2110\n", "LocalHost", 2110, true},
        {"[Server Information]\nComputerName=10.1.2.3;backup.example\nServerPort=2110\n", "10.1.2.3", 2110, false},
        {"[Server Information]\nComputerName=127.0.0.2\n", "127.0.0.2", 211, false},
        {"[CodePage]\nUICodePage=936\n", "127.0.0.1", 211, true},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        const QString file = dir.filePath(QStringLiteral("StagehandC.ini"));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.section);
        out.close();
        const ConfiguredServer server = serverOfConfigFile(file);
        EXPECT_EQ(server.address, QString::fromLatin1(c.address));
        EXPECT_EQ(server.port, c.port);
        EXPECT_EQ(server.inProcess(), c.inProcess);
    }
}

}  // namespace

// With a person watching, a server that does not answer is told once, with
// its address and port, and nobody is asked for a password first.
TEST_F(RemoteScreen, AnUnreachableServerIsToldOnceBeforeAnyPasswordIsAsked)
{
    const quint16 port = m_daemon->port();
    m_daemon.reset();
    answerPasswordWindow(QStringLiteral("admin"));
    EXPECT_FALSE(startScreen());
    const QStringList told = m_presenter->messageTexts();
    ASSERT_EQ(told.size(), 1) << told.join('\n').toStdString();
    EXPECT_TRUE(told.first().startsWith(
        QStringLiteral("无法连接应用服务器 %1:%2 (").arg(QString::fromLatin1(kRemoteAddress)).arg(port)))
        << told.first().toStdString();
    EXPECT_TRUE(m_presenter->modalWindows().isEmpty());
    EXPECT_TRUE(m_errText.contains(told.first())) << m_errText.toStdString();
}
