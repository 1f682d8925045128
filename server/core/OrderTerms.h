#pragma once
// The order of a provider's rows as separate terms, so that the next packet
// can continue after the last row delivered (keyset paging). The client's
// order text comes rendered by the SQL grammar; the provider's key is added
// behind it so that the order is total.

#include "core/ProviderLayout.h"
#include "schema/Migrations.h"
#include "sql/SqlGrammar.h"

namespace qx::server {

struct OrderTerm {
    QString sql;          // the expression
    QVariantList params;  // its parameters
    bool descending = false;
    QString nullsClause;  // as rendered ("NULLS FIRST" ...); empty for plain columns
    bool operator==(const OrderTerm&) const = default;
};

// Splits a rendered ORDER BY body into terms. Raises std::invalid_argument
// when the text and its parameters do not match.
QList<OrderTerm> splitOrderBy(const qx::sql::BoundSql& rendered);

// The rendered client order followed by the key columns it does not name.
QList<OrderTerm> providerOrder(const qx::sql::BoundSql& renderedOrder, const ProviderLayout& layout);

}  // namespace qx::server
