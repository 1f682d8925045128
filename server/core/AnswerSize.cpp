/*
 * Bounds the size of a call's answer. AnswerMeter adds an estimate for each value, refuses once
 * the total passes the process-wide maxAnswerBytes, and takes each addition from a DecodeClaim
 * budget. AnswerClaimScope installs the call's claim for the current thread and restores the
 * previous one on exit, so scopes nest; a meter made with none installed uses its own claim.
 */
#include "core/AnswerSize.h"

#include "platform/core/Dispatch.h"
#include "platform/core/Variant.h"

#include <atomic>

namespace qx::server {

namespace {
std::atomic<qint64> g_maxAnswerBytes{kDefaultMaxAnswerBytes};
thread_local wire::DecodeClaim* t_callClaim = nullptr;

// What the engine and its driver hold of the row being read, in rows as kept.
constexpr qint64 kRowCopies = 2;
}  // namespace

qint64 maxAnswerBytes()
{
    return g_maxAnswerBytes.load(std::memory_order_relaxed);
}

void setMaxAnswerBytes(qint64 bytes)
{
    g_maxAnswerBytes = bytes;
}

AnswerClaimScope::AnswerClaimScope(wire::DecodeClaim& claim) : m_previous(t_callClaim)
{
    t_callClaim = &claim;
}

AnswerClaimScope::~AnswerClaimScope()
{
    t_callClaim = m_previous;
}

// The claim is chosen here, so a meter must be made inside the scope whose claim it should charge.
AnswerMeter::AnswerMeter(QString what) : m_what(std::move(what)), m_claim(t_callClaim ? *t_callClaim : m_ownClaim) {}

qint64 AnswerMeter::otherBytesOf(const Variant& value)
{
    if (value.type() == VarType::CodePage) return kValueBytes + value.codePageText().bytes.size();
    return kValueBytes;
}

void AnswerMeter::add(const Variant& value)
{
    addBytes(bytesOf(value));
}

void AnswerMeter::addRow(const QList<Variant>& values)
{
    qint64 bytes = 0;
    for (const Variant& value : values) bytes += bytesOf(value);
    addBytes(bytes);
    endRow();
}

void AnswerMeter::add(const QVariant& value)
{
    switch (value.typeId()) {
    // A QString counts 2 bytes per UTF-16 unit.
    case QMetaType::QString: addBytes(kValueBytes + 2 * qint64(value.toString().size())); break;
    case QMetaType::QByteArray: addBytes(kValueBytes + value.toByteArray().size()); break;
    default: addBytes(kValueBytes); break;
    }
}

void AnswerMeter::endRow()
{
    // A row is charged at twice its bytes, and only the excess over the largest row reserved so
    // far is taken: rows of 100, 80 and 150 bytes take 200, then nothing, then 100 more.
    const qint64 copies = kRowCopies * (m_bytes - m_bytesBeforeRow);
    m_bytesBeforeRow = m_bytes;
    if (copies <= m_rowReserve) return;
    takeFromBudget(copies - m_rowReserve);
    m_rowReserve = copies;
}

void AnswerMeter::addBytes(qint64 bytes)
{
    m_bytes += bytes;
    const qint64 bound = maxAnswerBytes();
    // The bound applies to the total of all values, without the row copies.
    if (m_bytes > bound)
        throw DispatchError(QStringLiteral("%1: the answer would hold more than %2 MB; narrow the request")
                                .arg(m_what)
                                .arg(bound / (1024.0 * 1024.0)));
    takeFromBudget(bytes);
}

void AnswerMeter::takeFromBudget(qint64 bytes)
{
    try {
        m_claim.take(bytes);
    } catch (const VariantError&) {
        throw DispatchError(
            QStringLiteral("%1: the server is busy with other large answers; try again later").arg(m_what));
    }
}

}  // namespace qx::server
