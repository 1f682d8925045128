#pragma once
// One connection of the server to its database, with the few things every
// caller needs: prepared statements kept for reuse (the most recently used
// ones, so that many distinct texts cannot fill the memory), bound parameters
// only, transactions that lock for writing at once, errors that say whether a
// key was duplicated, and a time limit on every statement (SQLite: checked by
// its progress handler; PostgreSQL: statement_timeout). Another thread may
// cancel the running statement (StatementCancel.h).
//
// A connection belongs to the thread that opened it. It opens on first use;
// when a later call comes from another thread it is opened anew there (the
// prepared statements are dropped). An object is used by one thread at a time.

#include "core/ServerConfig.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantList>

#include <atomic>
#include <map>
#include <stdexcept>

class QThread;

namespace qx::server {

class DatabaseError : public std::runtime_error {
public:
    enum class Kind { General, DuplicateKey, Connection, Stopped };
    DatabaseError(Kind kind, const QString& message);
    Kind kind() const { return m_kind; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    Kind m_kind;
};

class Database {
public:
    explicit Database(DatabaseSettings settings);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    SqlDialect dialect() const { return m_settings.dialect; }
    const DatabaseSettings& settings() const { return m_settings; }
    QSqlDatabase& connection();

    // Runs a statement with positional parameters (prepared once and kept).
    // The returned query is positioned before the first row; it stays valid
    // until the next run of the same SQL text (of any text without
    // parameters). Call finish() (or use the helpers below) when done.
    QSqlQuery& run(const QString& sql, const QVariantList& params = {});
    int runAffected(const QString& sql, const QVariantList& params = {});
    QList<QVariantList> selectRows(const QString& sql, const QVariantList& params = {});
    // First column of the first row; an invalid QVariant when there is none.
    QVariant selectValue(const QString& sql, const QVariantList& params = {});

    // Write transactions: SQLite takes the write lock at BEGIN so that two
    // writers wait for each other instead of failing halfway.
    void begin();
    void commit();
    void rollback();  // never raises
    void savepoint(const QString& name);
    void rollbackToSavepoint(const QString& name);
    void releaseSavepoint(const QString& name);

    // Stops the statement running now, from any thread; it fails with Stopped.
    void cancelRunningStatement();
    // Prepared statements kept at most per connection (the daemon's
    // --statement-cache; 200 unless set), and kept now.
    static int maxPreparedStatements();
    static void setMaxPreparedStatements(int count);
    int preparedStatementCount() const { return int(m_statements.size()); }

    int schemaVersion();
    // Raises DatabaseError unless the schema is the one this program knows.
    void requireCurrentSchema();
    // Creates the PostgreSQL schema when one is configured, then migrates.
    void migrate();

private:
    struct Prepared {
        QSqlQuery query;
        quint64 lastUse = 0;
    };

    void open();
    void close();
    void startClock();
    void limitStatements(QSqlDatabase& db);
    void cancelPostgresBackend();
    QSqlQuery& prepared(QSqlDatabase& db, const QString& sql);
    DatabaseError errorOf(const class QSqlError& error, const QString& sql) const;
    static int progress(void* database);

    DatabaseSettings m_settings;
    QString m_connectionName;
    QSqlDatabase m_db;
    QThread* m_thread = nullptr;
    std::map<QString, Prepared> m_statements;
    quint64 m_useCounter = 0;
    void* m_sqlite = nullptr;  // the SQLite handle, for its progress handler and interrupts
    int m_backendPid = 0;      // the PostgreSQL server process, for cancelling
    std::atomic<qint64> m_deadlineMs{0};
    std::atomic_bool m_cancelled{false};
    QSqlQuery m_plain;
    bool m_schemaChecked = false;
};

}  // namespace qx::server
