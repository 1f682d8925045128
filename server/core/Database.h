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
// prepared statements are dropped), unless that thread adopted it from the
// previous one (a pool's hand-over, DatabasePool). An object is used by one
// thread at a time.

#include "core/ServerConfig.h"
#include "platform/core/Variant.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantList>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

class QThread;
struct sqlite3_stmt;

namespace qx::server {

enum class ColumnKind;

class DatabaseError : public std::runtime_error {
public:
    enum class Kind { General, DuplicateKey, Connection, Stopped };
    DatabaseError(Kind kind, const QString& message);
    Kind kind() const { return m_kind; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    Kind m_kind;
};

// One row of a query being read (Database::forEachRow). The object stays
// the same for every row of one query.
class SqlRow {
public:
    virtual ~SqlRow() = default;
    // The value as a QSqlQuery gives it: null, a 64-bit integer, a double, a text.
    virtual QVariant value(int column) const = 0;
    // The row's first kinds.size() values as they travel in a packet, value
    // i for a column of kind kinds[i] (toPacketValue of value()); a row may
    // read them more directly. A text equal to the same column's text in the
    // packet row this object gave before is that one, shared rather than
    // copied: rows read in key order share most of their texts (company,
    // creator, codes and their names).
    virtual QList<Variant> packetRow(const QList<ColumnKind>& kinds) const;
    // One value as it travels in a packet, `previous` itself when both are
    // equal texts: for the few values read beside a packet row.
    Variant packetValue(int column, ColumnKind kind, const Variant& previous) const;

protected:
    // `value`, or the same column's value in the row before when both are equal texts.
    Variant sharedWithRowBefore(Variant value, int column) const;
    // The packet row given before, empty before the first.
    mutable QList<Variant> m_previousRow;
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
    // Hands the rows of a query to `onRow` one by one until it returns false.
    // On SQLite the rows are read from the engine directly, without the
    // copies and conversions of QSqlQuery: the path of the record packets
    // (and of selectRows, selectValue and runAffected with parameters).
    void forEachRow(const QString& sql, const QVariantList& params, const std::function<bool(const SqlRow&)>& onRow);
    // First column of the first row; an invalid QVariant when there is none.
    QVariant selectValue(const QString& sql, const QVariantList& params = {});

    // Write transactions: SQLite takes the write lock at BEGIN so that two
    // writers wait for each other instead of failing halfway; the writers of
    // this process queue at the file's WriteGate first.
    void begin();
    void commit();
    void rollback();  // never raises
    bool inTransaction() const { return m_inTransaction; }
    void savepoint(const QString& name);
    void rollbackToSavepoint(const QString& name);
    void releaseSavepoint(const QString& name);
    // Runs `write`, which opens and ends its own transaction on the connection
    // it is given (begin, commit or rollback), as this connection's write. On
    // SQLite the writes of this process queued at the same moment share one
    // transaction, each in a savepoint (CommitGroup): `write` may run on the
    // connection and thread of another write, and this returns once the
    // shared transaction is committed. Raises what `write` raised.
    void runGroupedWrite(const std::function<void(Database& writer)>& write);
    // A writer's turn before its transaction: on SQLite this process's
    // writers queue at the file's WriteGate, so no writer of this process
    // changes what is read while the turn is held (on PostgreSQL it holds
    // nothing). begin() in the turn takes it over, commit() and rollback()
    // end it; a turn that began no transaction ends when this goes.
    class WriteTurn {
    public:
        explicit WriteTurn(Database& db);
        ~WriteTurn();
        WriteTurn(const WriteTurn&) = delete;
        WriteTurn& operator=(const WriteTurn&) = delete;
        // The writers of this process queued for it (SQLite), not as one
        // write of a group (CommitGroup).
        bool queued() const;

    private:
        Database& m_db;
    };

    // Stops the statement running now, from any thread; it fails with Stopped.
    void cancelRunningStatement();
    // The calling thread uses the connection from now on, as it is; until
    // then no thread may cancel its statements.
    void adoptCurrentThread();
    void releaseThread();
    // A statement failed because the connection itself is gone (the server
    // restarted, the network broke): it is of no further use.
    bool connectionLost() const { return m_connectionLost; }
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
    friend class CommitGroup;
    // The transaction of a group of writes, opened at the gate: begin(),
    // commit() and rollback() mark savepoints in it meanwhile.
    void beginGroup();
    void commitGroup();
    void rollbackGroup();  // never raises
    // SQLite ended the group's transaction by itself after a failure.
    bool groupTransactionLost() const;
    void reopenGroup();
    static DatabaseError writeWaitError(bool cancelled);

    // A text prepared for QSqlQuery, for the engine directly (SQLite), or both.
    struct Prepared {
        QSqlQuery query;
        bool queryPrepared = false;
        sqlite3_stmt* native = nullptr;
        quint64 lastUse = 0;
        Prepared() = default;
        Prepared(Prepared&& other) noexcept;
        Prepared& operator=(Prepared&&) = delete;
        ~Prepared();
    };

    void open();
    void close();
    void runControl(const QString& sql);
    void enterWriteGate();
    void leaveWriteGate();
    void startClock();
    void limitStatements(QSqlDatabase& db);
    void cancelPostgresBackend();
    void discardRest(QSqlQuery& q);
    Prepared& statement(const QString& sql);
    QSqlQuery& prepared(QSqlDatabase& db, const QString& sql);
    sqlite3_stmt* preparedNative(const QString& sql);
    void forEachNativeRow(const QString& sql, const QVariantList& params,
                          const std::function<bool(const SqlRow&)>& onRow);
    QList<QVariantList> selectNativeRows(const QString& sql, const QVariantList& params);
    QVariant selectNativeValue(const QString& sql, const QVariantList& params);
    template <typename OnRow>
    void stepNative(const QString& sql, const QVariantList& params, const OnRow& onRow);
    void forgetStatement(std::map<QString, Prepared>::iterator statement);
    void forgetStatements();
    DatabaseError nativeError(int code, const QString& sql) const;
    DatabaseError errorOf(const class QSqlError& error, const QString& sql) const;
    static int progress(void* database);
    static bool mustStop(void* database);

    DatabaseSettings m_settings;
    QString m_connectionName;
    QSqlDatabase m_db;
    QThread* m_thread = nullptr;
    std::map<QString, Prepared> m_statements;
    std::map<QString, Prepared>::iterator m_lastStatement = m_statements.end();  // the one run last
    QByteArray m_bindBuffer;  // the texts bound to a statement while it runs, kept for the next one
    bool m_bindBufferTaken = false;
    quint64 m_useCounter = 0;
    void* m_sqlite = nullptr;  // the SQLite handle, for its progress handler and interrupts
    bool m_sqliteStoresUtf8 = false;
    int m_backendPid = 0;  // the PostgreSQL server process, for cancelling
    std::atomic<qint64> m_deadlineMs{0};
    std::atomic_bool m_cancelled{false};
    QSqlQuery m_plain;
    bool m_schemaChecked = false;
    std::shared_ptr<class WriteGate> m_writeGate;
    bool m_holdsWriteGate = false;
    bool m_inTransaction = false;
    bool m_grouped = false;  // in a group's transaction (CommitGroup)
    mutable bool m_connectionLost = false;
};

}  // namespace qx::server
