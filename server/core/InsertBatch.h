#pragma once
// The inserts of one apply, sent to the database several rows per
// statement: a statement per row costs the engine its set-up (its cursors,
// its statement journal) and the server its binding round for every row.
//
// Each row is filled in place and is sent once the statement is full, or
// when flush() is called: before anything else reads or writes the table
// and before the commit. A statement the database refuses is sent again
// row by row, so that the refused row, and its own error, is known; rows
// before it are then stored, which the caller undoes by rolling back.
// With one row per statement every row is sent as soon as it is filled, so
// a savepoint per record holds exactly that record's row.

#include "core/Database.h"

namespace qx::server {

class InsertBatch {
public:
    // A row the database refused: the caller's record number and the error.
    struct Refused {
        int record;
        DatabaseError error;
    };

    // `columns` quoted; every row ends with `tail` (the values taken from
    // the login), the same for all. At most `rowsPerStatement` rows go in
    // one statement (fewer where the columns are many).
    InsertBatch(Database& db, const QString& quotedTable, const QStringList& quotedColumns, const QVariantList& tail,
                int rowsPerStatement);

    // Where the values of the next row go, up to the tail.
    QVariant* next();
    // Adds the row set at next() for the given record.
    void add(int record) { m_records << record; }
    // The pending rows fill a statement: time to flush().
    bool full() const { return m_records.size() >= m_capacity; }
    // Sends the pending rows. Raises Refused; the error of a connection
    // that broke or of a statement that was stopped is given for the first
    // pending row, without sending the rows again.
    void flush();

private:
    QString statementFor(int rows) const;
    void send(int rows);
    void sendEachAlone(const DatabaseError& error);
    QVariantList rowValues(int first, int rows) const;

    Database& m_db;
    QString m_prefix;  // "INSERT INTO table (columns) VALUES "
    QString m_rowMarks;
    int m_width;
    int m_capacity;
    QString m_fullSql;      // the statement of a full batch
    QString m_oneSql;       // the statement of a row alone
    QVariantList m_values;  // m_capacity rows of m_width values, each ending with the tail
    QList<int> m_records;   // the record of each pending row
};

}  // namespace qx::server
