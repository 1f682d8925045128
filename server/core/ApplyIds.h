#pragma once
// Exactly-once applies. A client gives every apply an id of its own and
// sends the apply again with the same id when its answer was lost (the
// daemon died, the connection broke). The server records the id of every
// apply it commits, in the apply's own transaction and per company, with the
// answer; an apply with a known id gets that answer and changes nothing.
// The records are in the database, so daemons over one database share them,
// and they are kept for a bounded time (setApplyIdSeconds), then purged.
//
// Two applies with one id that race (the first still running on a daemon
// that is going away) meet at the rows they change or at the id's key: the
// second waits for the first to end and then either finds its answer or
// goes ahead alone.

#include "core/Database.h"
#include "core/UpdateApplier.h"

#include <optional>

namespace qx::server {

inline constexpr int kDefaultApplyIdSeconds = 24 * 3600;
int applyIdSeconds();
void setApplyIdSeconds(int seconds);

// The largest answer kept with an id: an apply whose answer is larger is
// refused whole (nothing is changed), whatever its records.
inline constexpr qint64 kMaxKeptAnswerBytes = 1024 * 1024;
inline constexpr int kMaxApplyIdLength = 64;

// The apply id a client sent: empty when none was sent (the apply is then
// not protected against being sent twice). Raises std::invalid_argument for
// anything but a text of 1 to 64 letters, digits, '-', '{' and '}'.
QString checkedApplyId(const Variant& value);

class ApplyIds {
public:
    ApplyIds(Database& db, QString company);

    // The answer of the committed apply with this id; none when there is none.
    std::optional<Variant> answerOf(const QString& id);
    // Runs `apply` with hooks that record `id` in its transaction; when an
    // apply with this id was committed before, its answer is returned and
    // what `apply` did is undone.
    Variant applyOnce(const QString& id, const std::function<ApplyResult(const ApplyTransactionHooks&)>& apply);
    // Removes the ids older than the kept time; does the work at most once a
    // minute per process, so that every apply may call it.
    void purgeExpired();
    // The same, now (for the administrator and tests).
    int purgeExpiredNow();

private:
    void keep(const QString& id, const ApplyResult& result);

    Database& m_db;
    QString m_company;
};

}  // namespace qx::server
