/*
 * Catalog defaults: an empty column list and an empty row scope.
 */
#include "sql/SqlCatalog.h"

namespace qx::sql {

Catalog::~Catalog() = default;

QStringList Catalog::columnNames(const QString&) const
{
    return {};
}

RowScope Catalog::rowScope(const QString&) const
{
    return {};
}

}  // namespace qx::sql
