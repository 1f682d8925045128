#include "core/Database.h"

#include "core/BoundedGlob.h"
#include "core/StatementCancel.h"
#include "core/ValueCodec.h"
#include "core/WriteGate.h"
#include "schema/Migrations.h"

#include <sqlite3.h>

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QStringEncoder>
#include <QThread>

#include <chrono>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace qx::server {

namespace {

// `value`, or `before` when both are equal texts (neither null): the text
// the packet already holds is shared rather than copied.
Variant sharedIfEqualText(Variant value, const Variant& before)
{
    const QString* text = value.stringIf();
    const QString* other = before.stringIf();
    if (text && other && !text->isNull() && !other->isNull() && *text == *other) return before;
    return value;
}

}  // namespace

QList<Variant> SqlRow::packetRow(const QList<ColumnKind>& kinds) const
{
    QList<Variant> row;
    row.reserve(kinds.size());
    for (int i = 0; i < kinds.size(); ++i) row.append(sharedWithRowBefore(toPacketValue(value(i), kinds[i]), i));
    m_previousRow = row;
    return row;
}

Variant SqlRow::packetValue(int column, ColumnKind kind, const Variant& previous) const
{
    return sharedIfEqualText(toPacketValue(value(column), kind), previous);
}

Variant SqlRow::sharedWithRowBefore(Variant value, int column) const
{
    if (column >= m_previousRow.size()) return value;
    return sharedIfEqualText(std::move(value), m_previousRow.at(column));
}

namespace {
QAtomicInt g_connectionCounter;

// SQLite asks the progress handler after this many virtual machine steps:
// well under a millisecond of work for most, and few enough that steps
// costing milliseconds each (functions over texts of megabytes) still stop
// soon after the bound.
constexpr int kProgressSteps = 1000;

// Longest text or row SQLite builds (SQLITE_LIMIT_LENGTH).
constexpr int kMaxValueBytes = 2 * 1024 * 1024;

// Largest buffer of bound texts a connection keeps for its next statement:
// a run that bound long texts frees its own.
constexpr qsizetype kMaxSpareBindBytes = 64 * 1024;

// Longest a writer waits for another one, in this process or another.
constexpr int kWriteWaitMs = 15000;
// A write's own transaction within a group's (CommitGroup).
const QString kGroupedWriteSavepoint = QStringLiteral("qx_write");

qint64 steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool isStopped(const QSqlError& error, SqlDialect dialect)
{
    const QString code = error.nativeErrorCode();
    if (dialect == SqlDialect::PostgreSQL) return code == QLatin1String("57014");
    return code == QString::number(SQLITE_INTERRUPT);
}

bool isDuplicateKey(const QSqlError& error, SqlDialect dialect)
{
    const QString code = error.nativeErrorCode();
    if (dialect == SqlDialect::PostgreSQL) return code == QLatin1String("23505");
    const QString text = error.databaseText();
    return text.contains(QLatin1String("UNIQUE constraint failed")) ||
           text.contains(QLatin1String("PRIMARY KEY must be unique")) || code == QLatin1String("1555") ||
           code == QLatin1String("2067");
}

// Whether a failure leaves the connection of no further use. PostgreSQL
// errors without a state come from the client library: the connection is
// gone. The SQLite driver calls every failed step a connection error, yet
// the file stays open and the next statement runs: one that carries the
// engine's code is the statement's own failure, as on the direct path.
bool losesConnection(const QSqlError& error, SqlDialect dialect)
{
    const bool fromEngine = !error.nativeErrorCode().isEmpty();
    if (dialect == SqlDialect::PostgreSQL) return error.type() == QSqlError::ConnectionError || !fromEngine;
    return error.type() == QSqlError::ConnectionError && !fromEngine;
}

// A null QString binds as SQL NULL; every text we bind is a value, so an
// empty one must bind as the empty text. NUL ends a text for PostgreSQL and
// for SQLite's text functions: it is refused on both, before any driver sees it.
void refuseNul(const QString& text)
{
    if (text.contains(QChar(0)))
        throw DatabaseError(DatabaseError::Kind::General,
                            QStringLiteral("A text holds the character NUL, which cannot be stored; remove it."));
}

QVariant bindable(const QVariant& value)
{
    if (value.typeId() != QMetaType::QString) return value;
    const QString text = value.toString();
    if (text.isNull()) return QVariant(QString(""));
    refuseNul(text);
    return value;
}

// Whether the file keeps its texts in UTF-8 (the default; a file made
// elsewhere may keep UTF-16).
bool storesUtf8(sqlite3* db)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA encoding", -1, &statement, nullptr) != SQLITE_OK) return false;
    const bool utf8 = sqlite3_step(statement) == SQLITE_ROW &&
                      qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "UTF-8") == 0;
    sqlite3_finalize(statement);
    return utf8;
}

// The database's own message, first line: what the driver adds (its own
// words, the statement it sent with the values written in, the position
// marker) is not for clients.
QString databaseMessage(const QSqlError& error)
{
    const QString text = error.databaseText().trimmed();
    if (text.isEmpty()) return error.text();
    return text.section(QLatin1Char('\n'), 0, 0).trimmed();
}
}  // namespace

DatabaseError::DatabaseError(Kind kind, const QString& message)
    : std::runtime_error(message.toStdString()), m_kind(kind)
{}

Database::Database(DatabaseSettings settings) : m_settings(std::move(settings))
{
    if (m_settings.dialect == SqlDialect::SQLite) m_writeGate = WriteGate::forFile(m_settings.databaseName);
}

Database::~Database()
{
    close();
}

DatabaseError Database::errorOf(const QSqlError& error, const QString& sql) const
{
    if (isStopped(error, m_settings.dialect)) {
        if (m_cancelled)
            return DatabaseError(DatabaseError::Kind::Stopped,
                                 QStringLiteral("The query was stopped: its client left."));
        return DatabaseError(DatabaseError::Kind::Stopped,
                             QStringLiteral("The query took longer than %1 seconds and was stopped; narrow the "
                                            "condition.")
                                 .arg(m_settings.statementTimeLimitMs / 1000.0));
    }
    if (isDuplicateKey(error, m_settings.dialect))
        return DatabaseError(DatabaseError::Kind::DuplicateKey, databaseMessage(error));
    if (losesConnection(error, m_settings.dialect)) {
        m_connectionLost = true;
        return DatabaseError(DatabaseError::Kind::Connection, error.text());
    }
    const QString message = databaseMessage(error);
    return DatabaseError(DatabaseError::Kind::General,
                         sql.isEmpty() ? message : QStringLiteral("%1 [%2]").arg(message, sql.simplified()));
}

void Database::open()
{
    if (m_settings.dialect == SqlDialect::SQLite && m_settings.mustExist &&
        !QFileInfo(m_settings.databaseName).isFile())
        throw DatabaseError(DatabaseError::Kind::Connection,
                            QStringLiteral("No such database: %1 (\"srvis01s-admin init\" creates one).")
                                .arg(QDir::toNativeSeparators(m_settings.databaseName)));
    m_connectionName = QStringLiteral("srvis01s-%1").arg(g_connectionCounter.fetchAndAddRelaxed(1));
    const bool pg = m_settings.dialect == SqlDialect::PostgreSQL;
    QSqlDatabase db = QSqlDatabase::addDatabase(pg ? "QPSQL" : "QSQLITE", m_connectionName);
    db.setDatabaseName(m_settings.databaseName);
    if (pg) {
        db.setHostName(m_settings.host);
        if (m_settings.port > 0) db.setPort(m_settings.port);
        db.setUserName(m_settings.user);
        db.setPassword(m_settings.password);
    } else {
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kWriteWaitMs));
    }
    m_thread = QThread::currentThread();
    if (!db.open()) {
        const QString text = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        m_connectionName.clear();
        m_schemaChecked = false;
        throw DatabaseError(DatabaseError::Kind::Connection,
                            QStringLiteral("Cannot open the database %1: %2").arg(m_settings.databaseName, text));
    }
    QSqlQuery q(db);
    if (pg) {
        if (!m_settings.schema.isEmpty())
            q.exec(QStringLiteral("SET search_path TO %1").arg(quoteIdentifier(m_settings.schema)));
        q.exec("SET client_encoding TO 'UTF8'");
    } else {
        // Readers never block the writer and the writer never blocks readers.
        q.exec("PRAGMA journal_mode=WAL");
    }
    q.finish();  // no statement may be active while functions are defined
    m_db = db;
    limitStatements(db);
}

void Database::limitStatements(QSqlDatabase& db)
{
    QSqlQuery q(db);
    if (m_settings.dialect == SqlDialect::PostgreSQL) {
        q.exec(QStringLiteral("SET statement_timeout = %1").arg(qMax(0, m_settings.statementTimeLimitMs)));
        if (q.exec(QStringLiteral("SELECT pg_backend_pid()")) && q.next()) m_backendPid = q.value(0).toInt();
    } else {
        const QVariant handle = db.driver()->handle();
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0) {
            m_sqlite = *static_cast<sqlite3* const*>(handle.constData());
            sqlite3_progress_handler(static_cast<sqlite3*>(m_sqlite), kProgressSteps, &Database::progress, this);
            // The progress handler is not asked within one function call:
            // bounding every text bounds what one call can cost, and LIKE
            // asks itself.
            sqlite3_limit(static_cast<sqlite3*>(m_sqlite), SQLITE_LIMIT_LENGTH, kMaxValueBytes);
            m_sqliteStoresUtf8 = storesUtf8(static_cast<sqlite3*>(m_sqlite));
            if (!installBoundedGlob(static_cast<sqlite3*>(m_sqlite), &Database::mustStop, this)) {
                const QString text = QString::fromUtf8(sqlite3_errmsg(static_cast<sqlite3*>(m_sqlite)));
                close();
                throw DatabaseError(
                    DatabaseError::Kind::Connection,
                    QStringLiteral("Cannot bound the statements of %1: %2").arg(m_settings.databaseName, text));
            }
        }
    }
    registerRunningConnection(this, m_thread);
}

int Database::progress(void* database)
{
    const auto* self = static_cast<const Database*>(database);
    const qint64 deadline = self->m_deadlineMs.load(std::memory_order_relaxed);
    return deadline > 0 && steadyMs() >= deadline ? 1 : 0;
}

bool Database::mustStop(void* database)
{
    return static_cast<const Database*>(database)->m_cancelled || progress(database) != 0;
}

void Database::startClock()
{
    m_cancelled = false;
    m_deadlineMs = m_settings.statementTimeLimitMs > 0 ? steadyMs() + m_settings.statementTimeLimitMs : 0;
}

// Called with the connection registered, so it cannot close meanwhile.
void Database::cancelRunningStatement()
{
    m_cancelled = true;
    if (m_sqlite) sqlite3_interrupt(static_cast<sqlite3*>(m_sqlite));
    if (m_backendPid > 0) cancelPostgresBackend();
}

// PostgreSQL cancels a statement only when asked from another connection.
void Database::cancelPostgresBackend()
{
    const QString name = QStringLiteral("srvis01s-cancel-%1").arg(g_connectionCounter.fetchAndAddRelaxed(1));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", name);
        db.setDatabaseName(m_settings.databaseName);
        db.setHostName(m_settings.host);
        if (m_settings.port > 0) db.setPort(m_settings.port);
        db.setUserName(m_settings.user);
        db.setPassword(m_settings.password);
        // Callers hold locks that every call takes: never wait long here.
        db.setConnectOptions(QStringLiteral("connect_timeout=2"));
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("SELECT pg_cancel_backend(?)"));
            q.bindValue(0, m_backendPid);
            q.exec();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void Database::adoptCurrentThread()
{
    m_thread = QThread::currentThread();
    if (!m_connectionName.isEmpty()) registerRunningConnection(this, m_thread);
}

void Database::releaseThread()
{
    unregisterRunningConnection(this);
}

void Database::close()
{
    leaveWriteGate();  // an open transaction ends with the connection
    m_inTransaction = false;
    m_grouped = false;
    unregisterRunningConnection(this);
    m_sqlite = nullptr;
    m_backendPid = 0;
    forgetStatements();
    m_plain = QSqlQuery();
    if (m_connectionName.isEmpty()) return;
    if (m_db.isOpen()) m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
    m_connectionName.clear();
    m_connectionLost = false;
}

QSqlDatabase& Database::connection()
{
    if (!m_connectionName.isEmpty() && m_thread != QThread::currentThread()) close();
    if (m_connectionName.isEmpty()) open();
    return m_db;
}

QSqlQuery& Database::run(const QString& sql, const QVariantList& params)
{
    QSqlDatabase& db = connection();
    startClock();
    // Statements without parameters run as they are: PostgreSQL prepares only
    // data statements, not transaction control or DDL.
    if (params.isEmpty()) {
        m_plain.finish();
        m_plain = QSqlQuery(db);
        m_plain.setForwardOnly(true);
        if (!m_plain.exec(sql)) {
            DatabaseError error = errorOf(m_plain.lastError(), sql);
            m_plain = QSqlQuery();
            throw error;
        }
        return m_plain;
    }
    QSqlQuery& q = prepared(db, sql);
    q.finish();
    for (int i = 0; i < params.size(); ++i) q.bindValue(i, bindable(params[i]));
    if (!q.exec()) {
        DatabaseError error = errorOf(q.lastError(), sql);
        q.finish();
        throw error;
    }
    return q;
}

namespace {
std::atomic<int> g_maxPreparedStatements{200};
}

int Database::maxPreparedStatements()
{
    return g_maxPreparedStatements.load(std::memory_order_relaxed);
}

void Database::setMaxPreparedStatements(int count)
{
    // Two at least: the statement a caller still reads is the most recent
    // but one at worst and must not be dropped under it.
    g_maxPreparedStatements = qMax(2, count);
}

Database::Prepared::Prepared(Prepared&& other) noexcept
    : query(std::move(other.query)),
      queryPrepared(other.queryPrepared),
      native(std::exchange(other.native, nullptr)),
      lastUse(other.lastUse)
{}

Database::Prepared::~Prepared()
{
    if (native) sqlite3_finalize(native);
}

void Database::forgetStatement(std::map<QString, Prepared>::iterator statement)
{
    if (statement == m_lastStatement) m_lastStatement = m_statements.end();
    m_statements.erase(statement);
}

void Database::forgetStatements()
{
    m_lastStatement = m_statements.end();
    m_statements.clear();
}

// The least recently used statement makes room for a new one. A query the
// caller still reads is the most recent but one at worst, so it stays.
Database::Prepared& Database::statement(const QString& sql)
{
    // A caller running one text many times in a row (an apply's inserts)
    // passes the same string each time: found without comparing texts.
    if (m_lastStatement != m_statements.end() && sql.constData() == m_lastStatement->first.constData() &&
        sql.size() == m_lastStatement->first.size()) {
        m_lastStatement->second.lastUse = ++m_useCounter;
        return m_lastStatement->second;
    }
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        while (!m_statements.empty() && m_statements.size() >= size_t(maxPreparedStatements())) {
            auto oldest = m_statements.begin();
            for (auto c = m_statements.begin(); c != m_statements.end(); ++c)
                if (c->second.lastUse < oldest->second.lastUse) oldest = c;
            forgetStatement(oldest);
        }
        it = m_statements.try_emplace(sql).first;
    }
    it->second.lastUse = ++m_useCounter;
    m_lastStatement = it;
    return it->second;
}

QSqlQuery& Database::prepared(QSqlDatabase& db, const QString& sql)
{
    Prepared& p = statement(sql);
    if (!p.queryPrepared) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.prepare(sql)) {
            const DatabaseError error = errorOf(q.lastError(), sql);
            forgetStatement(m_statements.find(sql));
            throw error;
        }
        p.query = std::move(q);
        p.queryPrepared = true;
    }
    return p.query;
}

sqlite3_stmt* Database::preparedNative(const QString& sql)
{
    Prepared& p = statement(sql);
    if (!p.native) {
        const int code = sqlite3_prepare16_v3(static_cast<sqlite3*>(m_sqlite), sql.utf16(), int(sql.size() * 2),
                                              SQLITE_PREPARE_PERSISTENT, &p.native, nullptr);
        if (code != SQLITE_OK) {
            const DatabaseError error = nativeError(code, sql);
            forgetStatement(m_statements.find(sql));
            throw error;
        }
    }
    return p.native;
}

namespace {

// Binds one run's parameters as the Qt driver binds them (after bindable),
// so that both paths compare values alike. Texts go as UTF-8, the file's own
// encoding, which the engine would otherwise convert to byte by byte, into
// one buffer that lives until the statement is reset, so the engine need not
// copy them.
//
// The buffer is the connection's spare one unless a statement being read
// holds it (a row handler may run another): most runs allocate nothing.
class NativeBinder {
public:
    NativeBinder(sqlite3_stmt* statement, const QVariantList& params, QByteArray& spare, bool& spareTaken)
        : m_statement(statement)
    {
        qsizetype units = 0;
        for (const QVariant& value : params)
            if (value.typeId() == QMetaType::QString) units += textOf(value).size();
        if (!spareTaken) {
            m_spare = &spare;
            m_spareTaken = &spareTaken;
            spareTaken = true;
            m_utf8.swap(spare);
        }
        const qsizetype bytes = m_encoder.requiredSpace(units);
        if (m_utf8.size() < bytes) m_utf8 = QByteArray(bytes, Qt::Uninitialized);
        m_next = m_utf8.data();
    }
    ~NativeBinder()
    {
        if (!m_spare) return;
        if (m_utf8.size() <= kMaxSpareBindBytes) m_spare->swap(m_utf8);
        *m_spareTaken = false;
    }
    NativeBinder(const NativeBinder&) = delete;
    NativeBinder& operator=(const NativeBinder&) = delete;

    int bind(int index, const QVariant& value)
    {
        if (value.typeId() == QMetaType::QString) return bindText(index, textOf(value));
        if (value.isNull()) return sqlite3_bind_null(m_statement, index);
        switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULong:
        case QMetaType::ULongLong: return sqlite3_bind_int64(m_statement, index, value.toLongLong());
        case QMetaType::Double:
        case QMetaType::Float: return sqlite3_bind_double(m_statement, index, value.toDouble());
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            return sqlite3_bind_blob(m_statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        }
        default: {
            const QByteArray& text = m_converted.emplace_back(value.toString().toUtf8());
            return sqlite3_bind_text(m_statement, index, text.constData(), int(text.size()), SQLITE_STATIC);
        }
        }
    }

private:
    static const QString& textOf(const QVariant& value) { return *static_cast<const QString*>(value.constData()); }

    // A null text binds as the empty one: the pointer is never null.
    int bindText(int index, const QString& text)
    {
        char* end = appendAscii(m_next, text);
        if (!end) {
            refuseNul(text);
            end = m_encoder.appendToBuffer(m_next, text);
        }
        const int code = sqlite3_bind_text(m_statement, index, m_next, int(end - m_next), SQLITE_STATIC);
        m_next = end;
        return code;
    }

    // Most texts are ASCII without NUL, which is its own UTF-8: copied unit
    // by unit, faster than the encoder for short texts. Null for any other.
    static char* appendAscii(char* out, QStringView text)
    {
        for (const QChar c : text) {
            if (c.unicode() - 1u >= 0x7Fu) return nullptr;  // NUL wraps around
            *out++ = char(c.unicode());
        }
        return out;
    }

    sqlite3_stmt* m_statement;
    QStringEncoder m_encoder{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
    QByteArray m_utf8;
    QByteArray* m_spare = nullptr;
    bool* m_spareTaken = nullptr;
    char* m_next = nullptr;
    std::vector<QByteArray> m_converted;  // texts of values of other types
};

class NativeRow : public SqlRow {
public:
    NativeRow(sqlite3_stmt* statement, bool storesUtf8) : m_statement(statement), m_storesUtf8(storesUtf8) {}
    int columnCount() const { return sqlite3_column_count(m_statement); }
    QVariant value(int column) const override
    {
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(m_statement, column)));
        case SQLITE_FLOAT: return QVariant(sqlite3_column_double(m_statement, column));
        case SQLITE_BLOB:
            return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(m_statement, column)),
                                       sqlite3_column_bytes(m_statement, column)));
        case SQLITE_NULL: return QVariant(QMetaType::fromType<QString>());
        default: return QVariant(text(column));
        }
    }

    // Without the QVariant in between, each value taken from the engine once
    // (its unprotected value is safe here: a connection serves one thread at
    // a time). Storage classes the column's kind does not expect take the
    // general way.
    QList<Variant> packetRow(const QList<ColumnKind>& kinds) const override
    {
        const int width = int(kinds.size());
        // What is kept describes the row before only once that row was made whole.
        if (!m_previousRowWhole || m_previousRow.size() != width) m_previousTexts.assign(width, {});
        m_previousRowWhole = false;
        QList<Variant> row;
        row.reserve(width);  // values are made in their place
        for (int i = 0; i < width; ++i) appendPacketValue(row, i, kinds[i]);
        m_previousRow = row;
        m_previousRowWhole = true;
        return row;
    }

private:
    // The bytes a column's short text had in the packet row given before,
    // kept while that row holds it as a text: an equal text is known without
    // decoding it. Longer texts (notes, memos) are compared decoded, so that
    // the copies kept stay small beside the row.
    static constexpr size_t kMaxKeptBytes = 256;
    struct PreviousText {
        std::string bytes;
        bool known = false;
    };

    void appendPacketValue(QList<Variant>& row, int column, ColumnKind kind) const
    {
        sqlite3_value* value = sqlite3_column_value(m_statement, column);
        const int type = sqlite3_value_type(value);
        const bool textKind = kind == ColumnKind::Text || kind == ColumnKind::Memo;
        if (type == SQLITE_TEXT && textKind) return appendPacketText(row, column, value);
        m_previousTexts[column].known = false;
        if (type == SQLITE_NULL) {
            row.append(Variant::null());
        } else if (type == SQLITE_INTEGER && kind == ColumnKind::Integer) {
            row.append(toPacketInteger(sqlite3_value_int64(value)));
        } else if ((type == SQLITE_FLOAT || type == SQLITE_INTEGER) && kind == ColumnKind::Real) {
            row.emplaceBack(sqlite3_value_double(value));
        } else {
            row.append(sharedWithRowBefore(toPacketValue(this->value(column), kind), column));
        }
    }

    void appendPacketText(QList<Variant>& row, int column, sqlite3_value* value) const
    {
        const QByteArrayView bytes = utf8(value);
        PreviousText& previous = m_previousTexts[column];
        const size_t size = size_t(bytes.size());
        if (previous.known && previous.bytes.size() == size &&
            (size == 0 || std::memcmp(previous.bytes.data(), bytes.data(), size) == 0)) {
            row.emplaceBack(*m_previousRow.at(column).stringIf());
            return;
        }
        // Unknown bytes: the row before may still hold an equal text that
        // came another way or was too long to keep.
        const bool mayEqualBefore = !previous.known;
        previous.known = size <= kMaxKeptBytes;
        if (previous.known) previous.bytes.assign(bytes.data(), size);
        if (mayEqualBefore) {
            row.append(sharedWithRowBefore(QString::fromUtf8(bytes), column));
        } else {
            row.emplaceBack(QString::fromUtf8(bytes));
        }
    }

    QByteArrayView utf8(sqlite3_value* value) const
    {
        // A file that stores UTF-8 gives its texts as stored, as a blob:
        // asking for a text would copy each one to end it with a NUL. The
        // pointer first: the length counts the bytes of what it gave.
        const auto* text = m_storesUtf8 ? static_cast<const char*>(sqlite3_value_blob(value))
                                        : reinterpret_cast<const char*>(sqlite3_value_text(value));
        const int bytes = sqlite3_value_bytes(value);
        return bytes > 0 ? QByteArrayView(text, bytes) : QByteArrayView("", 0);  // empty, not null
    }
    QString text(int column) const { return QString::fromUtf8(utf8(sqlite3_column_value(m_statement, column))); }

    sqlite3_stmt* m_statement;
    bool m_storesUtf8;
    mutable std::vector<PreviousText> m_previousTexts;  // by column
    mutable bool m_previousRowWhole = false;
};

class QueryRow : public SqlRow {
public:
    explicit QueryRow(const QSqlQuery& query) : m_query(query) {}
    QVariant value(int column) const override { return m_query.value(column); }

private:
    const QSqlQuery& m_query;
};

// Leaves a statement ready for its next run, and its bound texts freed.
struct NativeReset {
    sqlite3_stmt* statement;
    ~NativeReset()
    {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

}  // namespace

void Database::forEachRow(const QString& sql, const QVariantList& params,
                          const std::function<bool(const SqlRow&)>& onRow)
{
    connection();
    if (m_sqlite) return forEachNativeRow(sql, params, onRow);
    QSqlQuery& q = run(sql, params);
    const QueryRow row(q);
    try {
        while (q.next())
            if (!onRow(row)) break;
    } catch (...) {
        // A refused answer may leave many rows: what is still to come is
        // cancelled, unless a transaction is open, which the cancel would
        // abort. A caller who stopped on its own asked for few more.
        if (m_backendPid > 0 && !m_inTransaction && q.at() != QSql::AfterLastRow) cancelPostgresBackend();
        discardRest(q);
        throw;
    }
    discardRest(q);
}

// The rows a caller did not read are taken off the connection now: the
// PostgreSQL driver would leave them to the connection's next statement, so
// that whoever borrows the connection next (a login's look-up) would first
// read what a refused answer left.
void Database::discardRest(QSqlQuery& q)
{
    if (m_backendPid > 0)
        while (q.isActive() && q.next()) {}
    q.finish();
}

template <typename OnRow>
void Database::stepNative(const QString& sql, const QVariantList& params, const OnRow& onRow)
{
    sqlite3_stmt* statement = preparedNative(sql);
    // The binder outlives the reset, which drops the engine's pointers into its buffer.
    NativeBinder binder(statement, params, m_bindBuffer, m_bindBufferTaken);
    const NativeReset reset{statement};
    for (int i = 0; i < params.size(); ++i) {
        const int code = binder.bind(i + 1, params[i]);
        if (code != SQLITE_OK) throw nativeError(code, sql);
    }
    startClock();
    const NativeRow row(statement, m_sqliteStoresUtf8);
    for (;;) {
        const int code = sqlite3_step(statement);
        if (code == SQLITE_DONE) return;
        if (code != SQLITE_ROW) throw nativeError(code, sql);
        if (!onRow(row)) return;
    }
}

void Database::forEachNativeRow(const QString& sql, const QVariantList& params,
                                const std::function<bool(const SqlRow&)>& onRow)
{
    stepNative(sql, params, onRow);
}

DatabaseError Database::nativeError(int code, const QString& sql) const
{
    auto* handle = static_cast<sqlite3*>(m_sqlite);
    const int primary = code & 0xff;
    if (primary == SQLITE_INTERRUPT) {
        QSqlError error(QString(), QString(), QSqlError::StatementError, QString::number(SQLITE_INTERRUPT));
        return errorOf(error, sql);
    }
    const QString text = QString::fromUtf8(sqlite3_errmsg(handle));
    const int extended = sqlite3_extended_errcode(handle);
    if (extended == SQLITE_CONSTRAINT_UNIQUE || extended == SQLITE_CONSTRAINT_PRIMARYKEY)
        return DatabaseError(DatabaseError::Kind::DuplicateKey, text);
    return DatabaseError(DatabaseError::Kind::General, QStringLiteral("%1 [%2]").arg(text, sql.simplified()));
}

int Database::runAffected(const QString& sql, const QVariantList& params)
{
    connection();
    // Changes with parameters go to SQLite directly too: binding through
    // QSqlQuery costs more than the engine's own work on a row.
    if (m_sqlite && !params.isEmpty()) {
        stepNative(sql, params, [](const SqlRow&) { return true; });
        return sqlite3_changes(static_cast<sqlite3*>(m_sqlite));
    }
    QSqlQuery& q = run(sql, params);
    const int affected = q.numRowsAffected();
    q.finish();
    return affected;
}

QList<QVariantList> Database::selectRows(const QString& sql, const QVariantList& params)
{
    connection();
    if (m_sqlite) return selectNativeRows(sql, params);
    QSqlQuery& q = run(sql, params);
    QList<QVariantList> rows;
    const int width = q.record().count();
    while (q.next()) {
        QVariantList row;
        row.reserve(width);
        for (int i = 0; i < width; ++i) row << q.value(i);
        rows << row;
    }
    q.finish();
    return rows;
}

QVariant Database::selectValue(const QString& sql, const QVariantList& params)
{
    connection();
    if (m_sqlite) return selectNativeValue(sql, params);
    QSqlQuery& q = run(sql, params);
    QVariant value = q.next() ? q.value(0) : QVariant();
    q.finish();
    return value;
}

// The look-ups of every call (rights, settings, a record's state) read
// their few rows from the engine directly too, in the values QSqlQuery
// would give.
QList<QVariantList> Database::selectNativeRows(const QString& sql, const QVariantList& params)
{
    QList<QVariantList> rows;
    stepNative(sql, params, [&rows](const NativeRow& row) {
        const int width = row.columnCount();
        QVariantList values;
        values.reserve(width);
        for (int i = 0; i < width; ++i) values << row.value(i);
        rows << values;
        return true;
    });
    return rows;
}

QVariant Database::selectNativeValue(const QString& sql, const QVariantList& params)
{
    QVariant value;
    stepNative(sql, params, [&value](const NativeRow& row) {
        value = row.value(0);
        return false;
    });
    return value;
}

// Transaction control comes with every write and its texts are few: on
// SQLite it is prepared once per connection too, rather than parsed anew.
void Database::runControl(const QString& sql)
{
    connection();
    if (m_sqlite)
        stepNative(sql, {}, [](const SqlRow&) { return true; });
    else
        runAffected(sql);
}

void Database::begin()
{
    if (m_grouped) return savepoint(kGroupedWriteSavepoint);
    if (m_settings.dialect == SqlDialect::PostgreSQL) {
        runControl(QStringLiteral("BEGIN"));
        m_inTransaction = true;
        return;
    }
    connection();  // open, so that a client who leaves can stop the wait
    enterWriteGate();
    try {
        runControl(QStringLiteral("BEGIN IMMEDIATE"));
    } catch (...) {
        leaveWriteGate();
        throw;
    }
    m_inTransaction = true;
}

void Database::commit()
{
    if (m_grouped) return releaseSavepoint(kGroupedWriteSavepoint);
    // A failed COMMIT leaves the transaction open: the caller's rollback
    // ends it and opens the gate.
    runControl(QStringLiteral("COMMIT"));
    m_inTransaction = false;
    leaveWriteGate();
}

void Database::rollback()
{
    if (m_grouped) {
        try {
            rollbackToSavepoint(kGroupedWriteSavepoint);
            releaseSavepoint(kGroupedWriteSavepoint);
        } catch (const DatabaseError&) {
            // None was open: the write had ended it already.
        }
        return;
    }
    try {
        runControl(QStringLiteral("ROLLBACK"));
    } catch (const DatabaseError&) {
        // Nothing was open, or the connection is gone: nothing left to undo.
    }
    m_inTransaction = false;
    leaveWriteGate();
}

Database::WriteTurn::WriteTurn(Database& db) : m_db(db)
{
    m_db.connection();  // open, so that a client who leaves can stop the wait
    m_db.enterWriteGate();
}

Database::WriteTurn::~WriteTurn()
{
    if (!m_db.m_inTransaction) m_db.leaveWriteGate();
}

// In a group the write's transaction is open already, and its changes were
// looked at before they queued (SrvIS01S::applyUpdates).
bool Database::WriteTurn::queued() const
{
    return m_db.m_holdsWriteGate && !m_db.m_grouped;
}

void Database::enterWriteGate()
{
    if (!m_writeGate || m_holdsWriteGate) return;
    if (!m_writeGate->enter(kWriteWaitMs, m_cancelled)) throw writeWaitError(m_cancelled);
    m_holdsWriteGate = true;
}

DatabaseError Database::writeWaitError(bool cancelled)
{
    return DatabaseError(cancelled ? DatabaseError::Kind::Stopped : DatabaseError::Kind::General,
                         cancelled ? QStringLiteral("The change was stopped: its client left.")
                                   : QStringLiteral("The database is busy with other changes; try again."));
}

void Database::runGroupedWrite(const std::function<void(Database& writer)>& write)
{
    if (!m_writeGate) return write(*this);
    connection();  // open, so that a client who leaves can stop the wait
    m_writeGate->group().run(*this, write, kWriteWaitMs, m_cancelled);
}

void Database::beginGroup()
{
    begin();
    m_grouped = true;
}

void Database::commitGroup()
{
    m_grouped = false;
    commit();
}

void Database::rollbackGroup()
{
    m_grouped = false;
    rollback();
}

bool Database::groupTransactionLost() const
{
    return m_sqlite && sqlite3_get_autocommit(static_cast<sqlite3*>(m_sqlite)) != 0;
}

void Database::reopenGroup()
{
    runControl(QStringLiteral("BEGIN IMMEDIATE"));
}

void Database::leaveWriteGate()
{
    if (!m_holdsWriteGate) return;
    m_holdsWriteGate = false;
    m_writeGate->leave();
}

void Database::savepoint(const QString& name)
{
    runControl(QStringLiteral("SAVEPOINT ") + name);
}

void Database::rollbackToSavepoint(const QString& name)
{
    runControl(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name);
}

void Database::releaseSavepoint(const QString& name)
{
    runControl(QStringLiteral("RELEASE SAVEPOINT ") + name);
}

int Database::schemaVersion()
{
    try {
        return databaseSchemaVersion(connection(), m_settings.dialect);
    } catch (const MigrationError& e) {
        throw DatabaseError(DatabaseError::Kind::General, e.message());
    }
}

void Database::requireCurrentSchema()
{
    if (m_schemaChecked) return;
    const int version = schemaVersion();
    if (version != latestSchemaVersion())
        throw DatabaseError(DatabaseError::Kind::General,
                            QStringLiteral("The database %1 has schema version %2, this server needs version %3: "
                                           "run \"srvis01s-admin migrate\".")
                                .arg(m_settings.databaseName)
                                .arg(version)
                                .arg(latestSchemaVersion()));
    m_schemaChecked = true;
}

void Database::migrate()
{
    QSqlDatabase& db = connection();
    if (m_settings.dialect == SqlDialect::PostgreSQL && !m_settings.schema.isEmpty()) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(quoteIdentifier(m_settings.schema))))
            throw errorOf(q.lastError(), {});
        q.exec(QStringLiteral("SET search_path TO %1").arg(quoteIdentifier(m_settings.schema)));
    }
    forgetStatements();
    m_plain = QSqlQuery();
    try {
        migrateDatabase(db, m_settings.dialect);
    } catch (const MigrationError& e) {
        throw DatabaseError(DatabaseError::Kind::General, e.message());
    }
    m_schemaChecked = false;
}

}  // namespace qx::server
