#pragma once
// A private PostgreSQL server for one test program: a fresh cluster in a
// temporary folder, reachable only through a Unix socket in that folder,
// stopped and removed when the object goes. When PostgreSQL is not installed
// (or cannot run here) available() is false and reason() says why.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace sqltest {

class PostgresServer {
public:
    PostgresServer();
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    bool available() const { return m_started; }
    QString reason() const { return m_reason; }

    QString socketDirectory() const { return m_dir.path(); }
    int port() const { return 5432; }
    QString user() const { return QStringLiteral("tester"); }

private:
    bool start();
    bool run(const QString& tool, const QStringList& arguments);
    QString dataDirectory() const { return m_dir.path() + QStringLiteral("/data"); }

    QTemporaryDir m_dir;
    QString m_binDirectory;
    bool m_asPostgresUser = false;  // the server refuses to run as root
    bool m_started = false;
    QString m_reason;
};

}  // namespace sqltest
