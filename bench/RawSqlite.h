#pragma once
// The best raw path to a SQLite file, which the baselines of the benchmarks
// on SQLite take: the engine's C API alone, each statement prepared once and
// reset between runs, values bound and read with sqlite3_bind_* and
// sqlite3_column_* into plain C++ values. No framework, no variant per value:
// what a skilled engineer would write with the same engine, so the ratio
// against it is what the product's layers cost.

#include <QString>

#include <sqlite3.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

struct RawValue {
    int type = SQLITE_NULL;
    sqlite3_int64 integer = 0;
    double real = 0;
    std::string text;  // text and blobs, as stored
};
using RawRow = std::vector<RawValue>;

class RawStatement {
public:
    RawStatement(sqlite3* db, const QString& sql)
    {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v3(db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &m_statement,
                               nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("cannot prepare: ") + sqlite3_errmsg(db));
    }
    ~RawStatement() { sqlite3_finalize(m_statement); }
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;

    // Parameters count from 1, as the engine counts them.
    void bind(int index, const std::string& text)
    {
        sqlite3_bind_text(m_statement, index, text.data(), int(text.size()), SQLITE_STATIC);
    }
    void bind(int index, double value) { sqlite3_bind_double(m_statement, index, value); }
    void bindInteger(int index, sqlite3_int64 value) { sqlite3_bind_int64(m_statement, index, value); }

    // Runs the statement to its end and resets it; the rows it gave.
    std::vector<RawRow> rows()
    {
        std::vector<RawRow> result;
        const int width = sqlite3_column_count(m_statement);
        int status;
        while ((status = sqlite3_step(m_statement)) == SQLITE_ROW) {
            RawRow& row = result.emplace_back(width);
            for (int c = 0; c < width; ++c) read(c, row[c]);
        }
        finish(status);
        return result;
    }
    // Runs a statement that gives no rows and resets it.
    void run() { finish(sqlite3_step(m_statement)); }

private:
    void read(int column, RawValue& value) const
    {
        value.type = sqlite3_column_type(m_statement, column);
        switch (value.type) {
        case SQLITE_INTEGER: value.integer = sqlite3_column_int64(m_statement, column); break;
        case SQLITE_FLOAT: value.real = sqlite3_column_double(m_statement, column); break;
        case SQLITE_TEXT:
        case SQLITE_BLOB:
            value.text.assign(static_cast<const char*>(sqlite3_column_blob(m_statement, column)),
                              size_t(sqlite3_column_bytes(m_statement, column)));
            break;
        default: break;
        }
    }
    void finish(int status)
    {
        sqlite3_reset(m_statement);
        if (status != SQLITE_DONE && status != SQLITE_ROW)
            throw std::runtime_error(std::string("statement failed: ") + sqlite3_errstr(status));
    }

    sqlite3_stmt* m_statement = nullptr;
};

class RawSqlite {
public:
    explicit RawSqlite(const QString& path)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK)
            throw std::runtime_error("cannot open " + path.toStdString());
    }
    ~RawSqlite() { sqlite3_close_v2(m_db); }
    RawSqlite(const RawSqlite&) = delete;
    RawSqlite& operator=(const RawSqlite&) = delete;

    sqlite3* handle() const { return m_db; }
    void exec(const char* sql)
    {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("cannot run ") + sql + ": " + sqlite3_errmsg(m_db));
    }

private:
    sqlite3* m_db = nullptr;
};

}  // namespace bench
