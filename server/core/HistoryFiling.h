#pragma once
// The filing of the versions applies left in their own rows: after the
// apply's commit, off the user's path, each version becomes a row of the
// version table naming the record's version before it, and each record's
// head moves to its latest version. Oldest apply first, a few applies per
// transaction; the apply row forgets its versions in the same transaction,
// so a version is pending or filed, never both nor neither. Filers of other
// connections or processes wait for each other (the SQLite write lock, a
// PostgreSQL advisory lock) and never file an apply twice.

#include "core/Database.h"

#include <limits>

namespace qx::server {

// Files pending versions until none is left or at least `maxVersions` were
// filed; the caller has no transaction open. An apply whose versions cannot
// be read stays as it is. Returns how many versions were filed.
qint64 fileHistory(Database& db, qint64 maxVersions = std::numeric_limits<qint64>::max());

}  // namespace qx::server
