/*
 * Batches one apply's inserts into multi-row INSERT statements over a value buffer allocated once.
 * The constructor builds the statement texts and writes the shared tail into every row slot.
 * Callers write a row's own values at next(), register the row with add(), and call flush() when
 * full() says the batch is full. flush() sends the pending rows; when a multi-row statement is
 * refused, it resends them one at a time so that the refused record can be named.
 */
#include "core/InsertBatch.h"

#include <algorithm>

namespace qx::server {

namespace {
// Parameters one statement binds at most: what every SQLite build takes.
constexpr int kMaxParameters = 999;
}  // namespace

InsertBatch::InsertBatch(Database& db, const QString& quotedTable, const QStringList& quotedColumns,
                         const QVariantList& tail, int rowsPerStatement)
    : m_db(db),
      m_prefix(QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(quotedTable, quotedColumns.join(", "))),
      m_width(int(quotedColumns.size()))
{
    QStringList marks(m_width, QStringLiteral("?"));
    m_rowMarks = '(' + marks.join(", ") + ')';
    // Capacity is the most rows whose parameters fit in 999, capped by rowsPerStatement and never
    // below 1. For example, 12 columns with rowsPerStatement 50 give min(83, 50) = 50, while 300
    // columns give 3. max(m_width, 1) keeps a column-less table from dividing by zero.
    m_capacity = std::clamp(kMaxParameters / std::max(m_width, 1), 1, std::max(rowsPerStatement, 1));
    m_fullSql = statementFor(m_capacity);
    m_oneSql = statementFor(1);
    // The tail fills the last tail.size() slots of every row once, here, so callers write only the
    // first `own` values of each row and the tail is never written again.
    const int own = m_width - int(tail.size());
    m_values.resize(qsizetype(m_capacity) * m_width);
    for (int row = 0; row < m_capacity; ++row)
        std::copy(tail.cbegin(), tail.cend(), m_values.begin() + qsizetype(row) * m_width + own);
    m_records.reserve(m_capacity);
}

QString InsertBatch::statementFor(int rows) const
{
    return m_prefix + QStringList(rows, m_rowMarks).join(", ");
}

QVariant* InsertBatch::next()
{
    // The slot after the pending rows. Callers flush when full() is true, which keeps this index
    // inside the m_capacity rows of the buffer.
    return m_values.data() + m_records.size() * m_width;
}

void InsertBatch::flush()
{
    const int rows = int(m_records.size());
    if (rows == 0) return;
    try {
        send(rows);
    } catch (const DatabaseError& e) {
        // A lone row's error already names its record, and a broken or stopped connection cannot
        // take the single-row resends, so only those cases skip the retry.
        const bool retry =
            rows > 1 && e.kind() != DatabaseError::Kind::Connection && e.kind() != DatabaseError::Kind::Stopped;
        if (!retry) {
            const int first = m_records.first();
            // The pending list is emptied before throwing so that the batch can be reused after
            // the caller rolls back.
            m_records.clear();
            throw Refused{first, e};
        }
        sendEachAlone(e);
    }
    m_records.clear();
}

void InsertBatch::send(int rows)
{
    // A full batch reuses the prepared text and the whole buffer. A shorter batch needs its own
    // text and a copy of its first rows: with 3 rows pending, that is 3 row marks and 3 × m_width
    // values.
    if (rows == m_capacity)
        m_db.runAffected(m_fullSql, m_values);
    else
        m_db.runAffected(rows == 1 ? m_oneSql : statementFor(rows), rowValues(0, rows));
}

// The statement of many rows failed as a whole and stored none of them.
void InsertBatch::sendEachAlone(const DatabaseError& error)
{
    // Taking the list empties the batch before any resend, so it is empty whichever error ends
    // this method.
    const QList<int> records = std::exchange(m_records, {});
    for (int row = 0; row < records.size(); ++row) {
        try {
            // Each resent row is stored on success, so a refusal partway leaves the earlier rows
            // in the table.
            m_db.runAffected(m_oneSql, rowValues(row, 1));
        } catch (const DatabaseError& e) {
            throw Refused{records[row], e};
        }
    }
    throw Refused{records.first(), error};  // no row alone was refused: the statement's own error
}

QVariantList InsertBatch::rowValues(int first, int rows) const
{
    // Row r starts at value r × m_width. With a width of 5, rowValues(2, 1) returns values 10 to
    // 14.
    return m_values.mid(qsizetype(first) * m_width, qsizetype(rows) * m_width);
}

}  // namespace qx::server
