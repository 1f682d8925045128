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

// Raised by the claim when another apply with the id was committed meanwhile.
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
    const QVariant answer =
        m_db.selectValue(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ?")
                             .arg(q("ANSWER"), quoteIdentifier(kTable), q("COMPANY"), q("APPLY_ID")),
                         {m_company, id});
    if (!answer.isValid()) return std::nullopt;
    return decodeVariant(QByteArray::fromBase64(answer.toString().toLatin1()));
}

// First in the transaction: a second apply with the same id, on any daemon,
// waits here until this one ends.
void ApplyIds::claim(const QString& id)
{
    try {
        m_db.runAffected(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (?, ?, ?, '')")
                             .arg(quoteIdentifier(kTable), q("COMPANY"), q("APPLY_ID"), q("COMMIT_TIME"), q("ANSWER")),
                         {m_company, id, double(now())});
    } catch (const DatabaseError& e) {
        if (e.kind() == DatabaseError::Kind::DuplicateKey) throw IdTaken{};
        throw;
    }
}

void ApplyIds::keepAnswer(const QString& id, const ApplyResult& result)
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
    m_db.runAffected(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ? WHERE %4 = ? AND %5 = ?")
                         .arg(quoteIdentifier(kTable), q("ANSWER"), q("COMMIT_TIME"), q("COMPANY"), q("APPLY_ID")),
                     {QString::fromLatin1(encoded.toBase64()), double(now()), m_company, id});
}

Variant ApplyIds::applyOnce(const QString& id, const std::function<ApplyResult(const ApplyTransactionHooks&)>& apply)
{
    if (std::optional<Variant> known = answerOf(id)) return *known;
    ApplyTransactionHooks hooks;
    hooks.begun = [&] { claim(id); };
    hooks.committing = [&](const ApplyResult& result) { keepAnswer(id, result); };
    try {
        const ApplyResult result = apply(hooks);
        // A refused apply may have found its records changed by this very
        // apply, sent before and committed meanwhile.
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
