#pragma once
// srvis01s as a child process of a benchmark, on an address and port of its
// own, so that a benchmark can kill it (SIGKILL) and start it again on the
// same address, as a crashed daemon is restarted by its service manager.

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <stdexcept>

namespace bench {

class ChildDaemon {
public:
    // `port` 0: a free one, known once started. `options`: further options.
    ChildDaemon(QString config, QString address, quint16 port, QStringList options, QString logFile)
        : m_config(std::move(config)),
          m_address(std::move(address)),
          m_port(port),
          m_options(std::move(options)),
          m_logFile(std::move(logFile))
    {
        start();
    }
    ~ChildDaemon() { kill(); }

    // Raises std::runtime_error when it does not listen within 30 s.
    void start()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QX_REGISTRY"), QStringLiteral("/nonexistent/registry.ini"));
        environment.remove(QStringLiteral("QX_SERVER_CONFIG"));
        m_process.setProcessEnvironment(environment);
        m_process.setStandardErrorFile(m_logFile, QIODevice::Append);
        m_process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/srvis01s"),
                        QStringList{QStringLiteral("--config"), m_config, QStringLiteral("--listen"), m_address,
                                    QStringLiteral("--port"), QString::number(m_port)} +
                            m_options);
        QByteArray output;
        while (!output.contains('\n') && m_process.waitForReadyRead(30000)) output += m_process.readAllStandardOutput();
        const QString line = QString::fromUtf8(output).trimmed();
        if (!line.startsWith(QStringLiteral("srvis01s listening on ")))
            throw std::runtime_error("the daemon did not start: " + line.toStdString());
        m_port = quint16(line.section(QLatin1Char(':'), -1).toUInt());
    }
    // SIGKILL: gone at once, in whatever it was doing.
    void kill()
    {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.kill();
        m_process.waitForFinished(30000);
    }
    quint16 port() const { return m_port; }
    qint64 pid() const { return m_process.processId(); }
    const QString& address() const { return m_address; }

private:
    QString m_config;
    QString m_address;
    quint16 m_port;
    QStringList m_options;
    QString m_logFile;
    QProcess m_process;
};

// A server configuration naming the PostgreSQL database of
// QX_BENCH_PG_CONFIG with `schema`, written to `path`.
inline void writePostgresConfig(const QString& path, const QString& schema)
{
    QFile::remove(path);
    QFile::copy(qEnvironmentVariable("QX_BENCH_PG_CONFIG"), path);
    QFile file(path);
    if (!file.open(QIODevice::Append)) throw std::runtime_error(("cannot write " + path).toStdString());
    file.write(QStringLiteral("MainSchema=%1\n").arg(schema).toUtf8());
}

}  // namespace bench
