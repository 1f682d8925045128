/*
 * Starts the admin program and the daemon as child processes for service tests. Both run from the
 * folder named by QX_BIN_DIR, or else from the test binary's folder, always in an environment
 * without QX_SERVER_CONFIG and with QX_REGISTRY set to a path that does not exist.
 * writeServerConfig turns database settings into the ini file both programs read, and
 * ConfiguredServerTest::SetUp writes it into each test's folder. DaemonProcess keeps the daemon
 * running, reads the port it announces, and afterwards gathers its log from standard error.
 */
#include "ServiceTestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

#include <csignal>

namespace qx::server::test {

QString programDir()
{
    const QString configured = qEnvironmentVariable("QX_BIN_DIR");
    return configured.isEmpty() ? QCoreApplication::applicationDirPath() : configured;
}

QString writeServerConfig(const DatabaseSettings& settings, const QString& folder)
{
    QString text = QStringLiteral("[DBE Setting]\n");
    // SQLite needs only the database file; PostgreSQL also needs server, port, user, password and
    // schema.
    if (settings.dialect == SqlDialect::SQLite) {
        text += QStringLiteral("MainDBType=SQLITE\nMainDBName=%1\n").arg(settings.databaseName);
    } else {
        text += QStringLiteral(
                    "MainDBType=POSTGRESQL\nMainDBName=%1\nMainServerName=%2\nMainServerPort=%3\n"
                    "MainUserName=%4\nMainPassword=%5\nMainSchema=%6\n")
                    .arg(settings.databaseName, settings.host)
                    .arg(settings.port)
                    .arg(settings.user, settings.password, settings.schema);
    }
    const QString path = folder + QStringLiteral("/StagehandS.ini");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(text.toUtf8());
    return path;
}

namespace {

// Nothing of this machine's own configuration may reach the programs.
QProcessEnvironment isolated()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QX_REGISTRY"), QStringLiteral("/nonexistent/registry.ini"));
    environment.remove(QStringLiteral("QX_SERVER_CONFIG"));
    return environment;
}

}  // namespace

ProgramRun runProgram(const QString& program, const QStringList& arguments, const QByteArray& input)
{
    QProcess process;
    process.setProcessEnvironment(isolated());
    process.start(program, arguments);
    ProgramRun run;
    // A program that does not start within 10 seconds gives back the run as constructed, with no
    // output.
    if (!process.waitForStarted(10000)) return run;
    process.write(input);
    process.closeWriteChannel();
    // A program still running after 60 seconds is killed and waited for, and its output is not
    // collected.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // The exit code is copied only on a normal exit; after a crash it stays as constructed.
    if (process.exitStatus() == QProcess::NormalExit) run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

ProgramRun runAdmin(const QString& config, const QStringList& arguments, const QByteArray& input)
{
    // --config and the file come first, followed by the caller's arguments.
    return runProgram(programDir() + QStringLiteral("/srvis01s-admin"),
                      QStringList{QStringLiteral("--config"), config} + arguments, input);
}

DaemonProcess::DaemonProcess(const QString& config, const QString& address, quint16 port,
                             const QStringList& environment)
{
    QProcessEnvironment settings = isolated();
    // Each "NAME=value" splits at its first '=', so "A=b=c" sets A to "b=c".
    for (const QString& setting : environment)
        settings.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
    m_process.setProcessEnvironment(settings);
    m_process.start(programDir() + QStringLiteral("/srvis01s"),
                    {QStringLiteral("--config"), config, QStringLiteral("--listen"), address, QStringLiteral("--port"),
                     QString::number(port), QStringLiteral("--login-timeout"), QStringLiteral("10")});
    // The daemon announces its port once it accepts connections.
    QByteArray output;
    while (!output.contains('\n') && m_process.waitForReadyRead(10000)) output += m_process.readAllStandardOutput();
    // m_port is set only when the first output line matches this announcement.
    static const QRegularExpression announced(QStringLiteral("^srvis01s listening on .*:(\\d+)$"));
    const QRegularExpressionMatch match = announced.match(QString::fromUtf8(output).trimmed());
    if (match.hasMatch()) m_port = quint16(match.captured(1).toUInt());
    // From now on only its log is read.
    m_process.setReadChannel(QProcess::StandardError);
}

DaemonProcess::~DaemonProcess()
{
    kill();
}

// SIGTERM asks for an orderly stop. The exit code is returned only after a normal exit within 60
// seconds, and -1 otherwise, as after a SIGKILL.
int DaemonProcess::terminate()
{
    ::kill(pid_t(m_process.processId()), SIGTERM);
    if (!m_process.waitForFinished(60000)) return -1;
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

void DaemonProcess::kill()
{
    // A process that has already ended is left alone, so calling this after terminate, or from the
    // destructor, does nothing.
    if (m_process.state() == QProcess::NotRunning) return;
    m_process.kill();
    m_process.waitForFinished(10000);
}

QString DaemonProcess::log()
{
    // Without an event loop the pipe is read only while waiting on it.
    if (m_process.state() == QProcess::Running) m_process.waitForReadyRead(20);
    // The log accumulates in m_log, so each call returns everything read so far.
    m_log += QString::fromUtf8(m_process.readAllStandardError());
    return m_log;
}

void ConfiguredServerTest::SetUp()
{
    ServerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(m_dir.isValid());
    // m_config holds the ini path that the admin program and the daemon get through --config.
    m_config = writeServerConfig(m_db->settings(), m_dir.path());
}

}  // namespace qx::server::test
