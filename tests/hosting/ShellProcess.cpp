/*
 * Runs the shell as a child process in an environment cut off from the machine, waits up to a
 * minute, and collects its exit code, output lines and error text. Also finds a local port on
 * which nothing listens, for tests of an unreachable server.
 */
#include "ShellProcess.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QProcess>
#include <QTcpServer>

ShellRun runShell(const QString& home, const QStringList& arguments, const QMap<QString, QString>& variables)
{
    const QString bin = qEnvironmentVariable("QX_BIN_DIR");
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QX_REGISTRY", QDir(home).filePath("registry.ini"));
    env.insert("HOME", home);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // Removed so a password set outside the tests never reaches the shell. The caller's variables
    // are applied after this and can set it again.
    env.remove("STAGEHAND_PASSWORD");
    for (auto it = variables.begin(); it != variables.end(); ++it) env.insert(it.key(), it.value());
    process.setProcessEnvironment(env);
    process.start(bin + "/stagehand", QStringList{"--module-dir", bin} + arguments);
    ShellRun result;
    // On timeout the process is killed and reaped, and the result keeps exit code -1.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "the shell did not end";
        return result;
    }
    // A crash also gives -1, the same as the default.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // SkipEmptyParts drops the empty piece left after the final newline.
    result.lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    result.errors = QString::fromUtf8(process.readAllStandardError());
    return result;
}

quint16 portWithoutServer(const QHostAddress& address)
{
    QTcpServer server;
    // Port 0 lets the system choose a free port. The return value 0 signals failure to the caller.
    if (!server.listen(address, 0)) return 0;
    const quint16 port = server.serverPort();
    server.close();
    return port;
}
