#pragma once
// The server's programs run as an administrator runs them: srvis01s-admin
// and the srvis01s daemon as child processes over a test database.

#include "core/ServerConfig.h"
#include "server/ServerTestSupport.h"

#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace qx::server::test {

// The folder of the built programs.
QString programDir();

// A server configuration file naming the database, written into folder.
QString writeServerConfig(const DatabaseSettings& settings, const QString& folder);

struct ProgramRun {
    int exitCode = -1;  // -1: crashed or did not end
    QString out;
    QString err;
};

// Runs a program to its end (at most a minute), with text on its standard input.
ProgramRun runProgram(const QString& program, const QStringList& arguments, const QByteArray& input = {});

// srvis01s-admin --config CONFIG ARGS...
ProgramRun runAdmin(const QString& config, const QStringList& arguments, const QByteArray& input = {});

// The daemon as a child process; killed when still running at the end.
class DaemonProcess {
public:
    // Port 0: a free one. `environment`: further NAME=VALUE settings.
    DaemonProcess(const QString& config, const QString& address = QStringLiteral("127.0.0.1"), quint16 port = 0,
                  const QStringList& environment = {});
    ~DaemonProcess();

    // 0 when it did not start listening.
    quint16 port() const { return m_port; }
    qint64 processId() const { return m_process.processId(); }
    // SIGTERM, then waits for the end; the exit code, -1 when it crashed or hung.
    int terminate();
    // SIGKILL: gone at once, in whatever it was doing.
    void kill();
    // What it logged so far.
    QString log();

private:
    QProcess m_process;
    quint16 m_port = 0;
    QString m_log;
};

// A test over both backends with a server configuration naming its database.
class ConfiguredServerTest : public ServerTest {
protected:
    void SetUp() override;

    QTemporaryDir m_dir;
    QString m_config;  // StagehandS.ini in m_dir
};

}  // namespace qx::server::test
