#pragma once
// What one answer may hold while it is built: the rows of SimpleSql and
// QueryUDFData, a record packet. The values are counted as they are read,
// against a bound per answer (the daemon's --max-answer-mb) and against the
// process's decode budget, so that the answers being built for all sessions
// stay within the memory that requests may hold. A query whose answer would
// grow beyond stops reading and is refused with a clear message.

#include "platform/core/Variant.h"
#include "platform/wire/DecodeBudget.h"

#include <QString>
#include <QVariant>

namespace qx::server {

inline constexpr qint64 kDefaultMaxAnswerBytes = 32LL * 1024 * 1024;
qint64 maxAnswerBytes();
void setMaxAnswerBytes(qint64 bytes);

// While it lives, the answers built on this thread stay counted in `claim`
// (the daemon holds one per call until the answer is sent); without one, an
// answer counts while it is built.
class AnswerClaimScope {
public:
    explicit AnswerClaimScope(wire::DecodeClaim& claim);
    ~AnswerClaimScope();
    AnswerClaimScope(const AnswerClaimScope&) = delete;
    AnswerClaimScope& operator=(const AnswerClaimScope&) = delete;

private:
    wire::DecodeClaim* m_previous;
};

class AnswerMeter {
public:
    // `what` names the answer in the refusal ("SimpleSql").
    explicit AnswerMeter(QString what);

    // Raises DispatchError when the answer outgrows its bound or the budget.
    void add(const Variant& value);
    void add(const QVariant& value);
    // The values of a whole row and endRow(), counted at once: a row is
    // bounded by the engine's longest row, so the bound is checked once per
    // row rather than once per value.
    void addRow(const QList<Variant>& values);
    // After the values of each row. The database engine and its driver hold
    // their own copies of the row just read: PostgreSQL's client library its
    // receive buffer, grown to the largest message and read ahead, and the
    // result made of it; SQLite the row's texts. Twice the largest row, as
    // the answer keeps it, is counted in the budget besides, for as long as
    // the answer is built.
    void endRow();

private:
    // What a value holds in memory: its text as UTF-16, and its own cell.
    static constexpr qint64 kValueBytes = 32;
    static qint64 bytesOf(const Variant& value)
    {
        if (const QString* text = value.stringIf()) return kValueBytes + 2 * qint64(text->size());
        return otherBytesOf(value);
    }
    static qint64 otherBytesOf(const Variant& value);
    void addBytes(qint64 bytes);
    void takeFromBudget(qint64 bytes);

    QString m_what;
    qint64 m_bytes = 0;
    qint64 m_bytesBeforeRow = 0;
    qint64 m_rowReserve = 0;
    wire::DecodeClaim m_ownClaim;
    wire::DecodeClaim& m_claim;
};

}  // namespace qx::server
