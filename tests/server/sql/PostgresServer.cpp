/*
 * Starts a throwaway PostgreSQL cluster for the tests and stops it when the object is destroyed.
 * The constructor calls start, which finds initdb and pg_ctl, creates a cluster under the
 * temporary folder and starts a server that takes connections only through a socket in that
 * folder. Each tool goes through run, which wraps it in runuser when the process is root. Any
 * failure leaves m_started false and puts the cause in m_reason, and the destructor stops the
 * server only when start succeeded.
 */
#include "PostgresServer.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <pwd.h>
#include <unistd.h>

namespace sqltest {

namespace {

QString findBinDirectory()
{
    QDir versions(QStringLiteral("/usr/lib/postgresql"));
    // Version folders are tried in reverse name order, so of "15" and "16" the "16" folder is
    // checked first; a folder counts only if it has both initdb and pg_ctl.
    for (const QString& version : versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed)) {
        const QString bin = versions.filePath(version + QStringLiteral("/bin"));
        if (QFileInfo::exists(bin + QStringLiteral("/initdb")) && QFileInfo::exists(bin + QStringLiteral("/pg_ctl")))
            return bin;
    }
    // Falls back to the folder of the initdb found on PATH; an empty result makes start report
    // that PostgreSQL is not installed.
    const QString initdb = QStandardPaths::findExecutable(QStringLiteral("initdb"));
    return initdb.isEmpty() ? QString() : QFileInfo(initdb).absolutePath();
}

}  // namespace

PostgresServer::PostgresServer()
{
    m_started = start();
}

PostgresServer::~PostgresServer()
{
    // An immediate stop, waited for with -w, runs before m_dir is destroyed, so the server is down
    // before its folder is deleted; a failure can only be logged here.
    if (m_started &&
        !run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), dataDirectory(), QStringLiteral("-m"),
                                        QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")}))
        qWarning("%s", qPrintable(m_reason));
}

bool PostgresServer::start()
{
    m_binDirectory = findBinDirectory();
    if (m_binDirectory.isEmpty()) {
        m_reason = QStringLiteral("PostgreSQL is not installed");
        return false;
    }
    if (!m_dir.isValid()) {
        m_reason = QStringLiteral("no temporary folder");
        return false;
    }
    // As root, the tools run as the postgres account through runuser, and that account must own
    // the temporary folder before initdb creates the data folder inside it.
    if (geteuid() == 0) {
        const passwd* postgres = getpwnam("postgres");
        if (!postgres || QStandardPaths::findExecutable(QStringLiteral("runuser")).isEmpty()) {
            m_reason = QStringLiteral("running as root without a postgres account to start the server");
            return false;
        }
        if (chown(QFile::encodeName(m_dir.path()).constData(), postgres->pw_uid, postgres->pw_gid) != 0) {
            m_reason = QStringLiteral("cannot hand the temporary folder to postgres");
            return false;
        }
        m_asPostgresUser = true;
    }
    // Trust authentication lets the tester user connect without a password; C locale and UTF8 keep
    // text behaviour fixed, and -N skips syncing to disk.
    if (!run(QStringLiteral("initdb"), {QStringLiteral("-D"), dataDirectory(), QStringLiteral("-A"),
                                        QStringLiteral("trust"), QStringLiteral("-U"), user(), QStringLiteral("-E"),
                                        QStringLiteral("UTF8"), QStringLiteral("--locale=C"), QStringLiteral("-N")}))
        return false;
    // -k puts the socket in the temporary folder and -h '' turns off TCP, so the port only names
    // the socket file; -F turns off fsync.
    const QString serverOptions = QStringLiteral("-k %1 -h '' -p %2 -F").arg(socketDirectory()).arg(port());
    return run(QStringLiteral("pg_ctl"),
               {QStringLiteral("-D"), dataDirectory(), QStringLiteral("-l"),
                m_dir.path() + QStringLiteral("/server.log"), QStringLiteral("-o"), serverOptions, QStringLiteral("-w"),
                QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("start")});
}

bool PostgresServer::run(const QString& tool, const QStringList& arguments)
{
    QString program = m_binDirectory + QLatin1Char('/') + tool;
    QStringList args = arguments;
    if (m_asPostgresUser) {
        args = QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program} + arguments;
        program = QStandardPaths::findExecutable(QStringLiteral("runuser"));
    }
    QProcess process;
    // Merged channels let readAll collect both stdout and stderr for the failure message.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    // A timeout after two minutes, a crash or a non-zero exit code all count as failure, and
    // m_reason becomes e.g. "initdb failed: <output>".
    const bool finished = process.waitForFinished(120000);
    if (finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) return true;
    m_reason = QStringLiteral("%1 failed: %2").arg(tool, QString::fromLocal8Bit(process.readAll()).trimmed());
    return false;
}

}  // namespace sqltest
