// The daemon as a child process serving the real application server object
// over a SQLite database with the demo data: logins checked against the users
// table, the login array checked against the authenticated user, and a record
// packet fetched over the wire.

#include "admin/DemoData.h"
#include "core/Database.h"
#include "core/ServerConfig.h"
#include "platform/wire/DataPacket.h"
#include "platform/wire/PasswordHash.h"
#include "platform/wire/SocketConnection.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qx;

namespace {

QString daemonProgram()
{
    // Uses QX_BIN_DIR when it is set and not empty; otherwise looks for srvis01s next to the test
    // program.
    const QString configured = qEnvironmentVariable("QX_BIN_DIR");
    return (configured.isEmpty() ? QCoreApplication::applicationDirPath() : configured) + QStringLiteral("/srvis01s");
}

Variant loginFor(const QString& user)
{
    // The same six-element layout as the in-process tests, with the demo company in elements 2 and
    // 3.
    return Variant::array({"KPVI42", user, server::kDemoCompany, server::kDemoCompany, true, false});
}

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own temporary directory, config file, SQLite database and daemon
        // process.
        ASSERT_TRUE(m_dir.isValid());
        const QString config = m_dir.filePath(QStringLiteral("StagehandS.ini"));
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[DBE Setting]\nMainDBType=SQLITE\nMainDBName=server.db\n");
        file.close();
        {
            // Made here as "srvis01s-admin init" makes it: the server itself
            // never creates the database it is configured with.
            server::DatabaseSettings settings = server::ServerConfig::fromFile(config);
            // mustExist is cleared only for this setup step, so migrate can create the database.
            // Demo passwords are hashed with auth::kMinIterations.
            settings.mustExist = false;
            server::Database db(settings);
            db.migrate();
            server::loadDemoData(db, {auth::kMinIterations});
        }

        // Nothing of this machine's own configuration may leak in.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // QX_REGISTRY points at a file that is never created and QX_SERVER_CONFIG is removed, so
        // only the --config argument decides what the daemon serves.
        environment.insert(QStringLiteral("QX_REGISTRY"), m_dir.filePath(QStringLiteral("no-registry.ini")));
        environment.remove(QStringLiteral("QX_SERVER_CONFIG"));
        m_daemon.setProcessEnvironment(environment);
        // With port 0 the daemon picks a free port and prints it. The loop collects stdout until a
        // newline appears or 10 s pass without output, and the port is taken as the text after the
        // last colon.
        m_daemon.start(daemonProgram(),
                       {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--config"), config});
        QByteArray output;
        while (!output.contains('\n') && m_daemon.waitForReadyRead(10000)) output += m_daemon.readAllStandardOutput();
        m_port = quint16(QString::fromUtf8(output).trimmed().section(QLatin1Char(':'), -1).toUInt());
        // A port that fails to parse comes out as 0, and the message then shows the daemon's
        // stdout and stderr.
        ASSERT_NE(m_port, 0) << output.toStdString() << m_daemon.readAllStandardError().toStdString();
    }
    void TearDown() override
    {
        // terminate asks the process to end; waitForFinished then waits up to 10 s for it.
        m_daemon.terminate();
        m_daemon.waitForFinished(10000);
    }

    // The same settings as the in-process helper, but aimed at this fixture's daemon port and with
    // no default user.
    std::unique_ptr<SocketConnection> connectionAs(const QString& user, const QString& password)
    {
        auto connection = std::make_unique<SocketConnection>();
        connection->setAddress(QStringLiteral("127.0.0.1"));
        connection->setPort(m_port);
        connection->setUserName(user);
        connection->setPassword(password);
        connection->setConnectTimeout(10000);
        connection->setCallTimeout(10000);
        return connection;
    }

    QTemporaryDir m_dir;
    QProcess m_daemon;
    quint16 m_port = 0;
};

}  // namespace

TEST_F(EndToEnd, LoggedInUserConnectsAndFetchesRecords)
{
    auto connection = connectionAs(QStringLiteral("ADMIN"), QStringLiteral("admin"));
    const DispatchPtr server = connection->AppServer();
    ASSERT_EQ(server->call(QStringLiteral("Connect"), {loginFor(QStringLiteral("ADMIN"))}), Variant(0));
    EXPECT_TRUE(server->call(QStringLiteral("SvrData")).toString().contains(QStringLiteral("USER_GROUP=")));
    // Whatis with TODAY must return an 8-character string.
    EXPECT_EQ(server->call(QStringLiteral("Whatis"), {"TODAY"}).toString().size(), 8);

    // AS_DataRequest prepares provider pvdMain, and AS_GetRecords then returns its records.
    // Decoded as a DataPacket, the reply must contain field MB002 and at least one row.
    server->call(QStringLiteral("AS_DataRequest"), {"pvdMain", Variant::array({"", Variant()})});
    const DataPacket packet =
        DataPacket::fromVariant(server->call(QStringLiteral("AS_GetRecords"), {"pvdMain", -1, true}));
    EXPECT_GE(packet.fieldIndex(QStringLiteral("MB002")), 0);
    EXPECT_FALSE(packet.rows.isEmpty());
}

TEST_F(EndToEnd, LoginsAreCheckedAgainstTheUsersTable)
{
    // ADMIN logs in with "admin" elsewhere, so "ADMIN" failing shows passwords are compared
    // exactly. CLERK with ADMIN's password and an unknown user must also be refused.
    const struct {
        const char* user;
        const char* password;
        bool accepted;
    } cases[] = {
        {"CLERK", "clerk", true},
        {"CLERK", "admin", false},
        {"ADMIN", "ADMIN", false},
        {"NOBODY", "admin", false},
    };
    for (const auto& c : cases) {
        auto connection = connectionAs(QString::fromUtf8(c.user), QString::fromUtf8(c.password));
        bool accepted = true;
        try {
            // A refused login surfaces as a DispatchError from Open; any other exception fails the
            // test.
            connection->Open();
        } catch (const DispatchError&) {
            accepted = false;
        }
        EXPECT_EQ(accepted, c.accepted) << c.user << " / " << c.password;
    }
}

TEST_F(EndToEnd, ALoginArrayForAnotherUserIsRefused)
{
    auto connection = connectionAs(QStringLiteral("CLERK"), QStringLiteral("clerk"));
    const DispatchPtr server = connection->AppServer();
    // Authenticated as CLERK, a login array naming ADMIN throws. The same session can still
    // Connect as CLERK afterwards.
    EXPECT_THROW(server->call(QStringLiteral("Connect"), {loginFor(QStringLiteral("ADMIN"))}), DispatchError);
    EXPECT_EQ(server->call(QStringLiteral("Connect"), {loginFor(QStringLiteral("CLERK"))}), Variant(0));
}
