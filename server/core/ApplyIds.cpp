#include "core/ApplyIds.h"

#include "core/ValueCodec.h"
#include "platform/wire/VariantStream.h"
#include "schema/Migrations.h"

#include <QDateTime>
#include <QRegularExpression>

#include <atomic>
#include <stdexcept>

namespace qx::server {

namespace {

std::atomic<int> g_applyIdSeconds{kDefaultApplyIdSeconds};
std::atomic<qint64> g_lastPurge{0};  // seconds since 1970; 0: never
constexpr qint64 kPurgeIntervalSeconds = 60;

const QString kTable = QStringLiteral("QX_APPLY_IDS");

// Raised when another apply with the id was committed meanwhile.
struct IdTaken {};

QString q(const char* name)
{
    return quoteIdentifier(QLatin1String(name));
}

qint64 now()
{
    return QDateTime::currentSecsSinceEpoch();
}

}  // namespace

int applyIdSeconds()
{
    return g_applyIdSeconds.load(std::memory_order_relaxed);
}

void setApplyIdSeconds(int seconds)
{
    g_applyIdSeconds = qMax(1, seconds);
}

QString checkedApplyId(const Variant& value)
{
    if (value.isEmptyOrNull()) return {};
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-Za-z{}-]{1,%1}$").arg(kMaxApplyIdLength));
    const QString id = value.isText() ? argumentText(value) : QString();
    if (!pattern.match(id).hasMatch())
        throw std::invalid_argument(
            QStringLiteral("The apply id must be a text of 1 to %1 letters, digits, '-', '{' and '}'.")
                .arg(kMaxApplyIdLength)
                .toStdString());
    return id;
}

ApplyIds::ApplyIds(Database& db, QString company) : m_db(db), m_company(std::move(company)) {}

std::optional<Variant> ApplyIds::answerOf(const QString& id)
{
    // Asked after most refused changes: the text is made once.
    static const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ?")
                                   .arg(q("ANSWER"), quoteIdentifier(kTable), q("COMPANY"), q("APPLY_ID"));
    const QVariant answer = m_db.selectValue(sql, {m_company, id});
    if (!answer.isValid()) return std::nullopt;
    return decodeVariant(QByteArray::fromBase64(answer.toString().toLatin1()));
}

// Last in the transaction, one statement for the id and its answer: a
// second apply with the same id, on any daemon, meets this one at the rows
// they both change or at the id's key, waits there until this one ends, and
// then finds its answer (IdTaken, or refused by the rows this one changed)
// or goes ahead alone.
void ApplyIds::keep(const QString& id, const ApplyResult& result)
{
    VariantStreamLimits limits;
    limits.maxBytes = kMaxKeptAnswerBytes;
    QByteArray encoded;
    try {
        encoded = encodeVariant(result.toVariant(), limits);
    } catch (const VariantError&) {
        throw std::invalid_argument(
            QStringLiteral("The answer of this apply would be larger than %1 KB; apply fewer records at once.")
                .arg(kMaxKeptAnswerBytes / 1024)
                .toStdString());
    }
    try {
        static const QString sql =
            QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (?, ?, ?, ?)")
                .arg(quoteIdentifier(kTable), q("COMPANY"), q("APPLY_ID"), q("COMMIT_TIME"), q("ANSWER"));
        m_db.runAffected(sql, {m_company, id, double(now()), QString::fromLatin1(encoded.toBase64())});
    } catch (const DatabaseError& e) {
        if (e.kind() == DatabaseError::Kind::DuplicateKey) throw IdTaken{};
        throw;
    }
}

Variant ApplyIds::applyOnce(const QString& id, const std::function<ApplyResult(const ApplyTransactionHooks&)>& apply)
{
    // No look-up first, which every apply would pay for the few sent again:
    // the id is kept with the apply's own changes, so an apply sent again
    // either finds its records changed by its first sending (and is refused)
    // or meets its id, and is undone; then it gets the first answer.
    ApplyTransactionHooks hooks;
    hooks.committing = [&](const ApplyResult& result) { keep(id, result); };
    try {
        const ApplyResult result = apply(hooks);
        if (!result.applied)
            if (std::optional<Variant> known = answerOf(id)) return *known;
        return result.toVariant();
    } catch (const IdTaken&) {
        if (std::optional<Variant> known = answerOf(id)) return *known;
        throw std::runtime_error("The apply id was taken by an apply that left no answer.");
    }
}

void ApplyIds::purgeExpired()
{
    qint64 last = g_lastPurge.load();
    const qint64 t = now();
    if (t - last < kPurgeIntervalSeconds || !g_lastPurge.compare_exchange_strong(last, t)) return;
    purgeExpiredNow();
}

int ApplyIds::purgeExpiredNow()
{
    return m_db.runAffected(
        QStringLiteral("DELETE FROM %1 WHERE %2 < ?").arg(quoteIdentifier(kTable), q("COMMIT_TIME")),
        {double(now() - applyIdSeconds())});
}

}  // namespace qx::server
