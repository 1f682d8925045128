#pragma once
// The filing of the versions applies left in their own rows: after the
// apply's commit, off the user's path, each version becomes a row of the
// version table naming the record's version before it, and each record's
// head moves to its latest version. Oldest apply first, a few applies per
// transaction; the apply row forgets its versions in the same transaction,
// so a version is pending or filed, never both nor neither. Filers of other
// connections or processes wait for each other (the SQLite write lock, a
// PostgreSQL advisory lock) or leave the filing to the one at it, and never
// file an apply twice.

#include "core/Database.h"

#include <limits>

namespace qx::server {

// Whether a filer waits while another one files (PostgreSQL). One that does
// not stops there: the other files what it would have filed, and a daemon's
// session that waited would hold a pooled connection and its client.
enum class FilerWait { ForOthers, None };

// The lock a filing transaction holds (PostgreSQL; SQLite's write lock is
// enough there), one per schema, taken in `db`'s open transaction and held
// until it ends: waiting for it, or, `wait` being None, only when it is free
// (whether it was taken).
bool takeHistoryFilingLock(Database& db, FilerWait wait);

// Files pending versions until none is left or at least `maxVersions` were
// filed; the caller has no transaction open. An apply whose versions cannot
// be read stays as it is. Returns how many versions were filed.
qint64 fileHistory(Database& db, qint64 maxVersions = std::numeric_limits<qint64>::max(),
                   FilerWait wait = FilerWait::ForOthers);

}  // namespace qx::server
