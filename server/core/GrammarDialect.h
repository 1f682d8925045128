#pragma once
// The dialect the SQL grammar renders for a connection's engine.

#include "core/Database.h"
#include "sql/SqlGrammar.h"

namespace qx::server {

inline qx::sql::Dialect grammarDialectOf(const Database& db)
{
    return db.dialect() == SqlDialect::SQLite ? qx::sql::Dialect::SQLite : qx::sql::Dialect::PostgreSQL;
}

}  // namespace qx::server
