#pragma once
// The open query of one provider: packets of rows fetched on demand. No
// statement stays open between packets: each packet is a fresh query that
// continues after the order values of the last row delivered (keyset
// paging), so the first packet of a large table reads only what it returns
// and other sessions are never blocked by an open read.

#include "core/Database.h"
#include "core/OrderTerms.h"
#include "core/ProviderLayout.h"
#include "platform/wire/DataPacket.h"

namespace qx::server {

class RecordCursor {
public:
    // rowLimit 0: no limit. The condition is a rendered WHERE body (or empty).
    RecordCursor(ProviderLayout layout, qx::sql::BoundSql condition, QList<OrderTerm> order, int rowLimit);

    const ProviderLayout& layout() const { return m_layout; }
    bool atEnd() const { return m_end; }
    int delivered() const { return m_delivered; }

    // The next `count` rows (-1: all that are left; 0: none, but endOfData
    // tells whether any are left).
    DataPacket fetch(Database& db, int count);
    // Rows of the whole open (at most the row limit); counted once.
    qint64 recordCount(Database& db);

private:
    QString selectList(QVariantList& params) const;
    QString joins() const;
    QString whereClause(QVariantList& params, bool afterLastRow) const;
    QString continuation(QVariantList& params) const;
    QString orderByClause() const;
    int firstOrderColumn() const { return int(m_layout.columns.size() + m_layout.computed.size()); }

    ProviderLayout m_layout;
    QString m_selectFrom;  // SELECT ... FROM ... JOIN ...
    QVariantList m_selectParams;
    QString m_orderBy;
    QList<ColumnKind> m_kinds;  // of the packet's fields
    qx::sql::BoundSql m_condition;
    QList<OrderTerm> m_order;
    int m_rowLimit = 0;
    int m_delivered = 0;
    bool m_end = false;
    QVariantList m_lastOrderValues;  // empty before the first row
    bool m_byOffset = false;         // a NULL order value: keyset cannot continue
    qint64 m_count = -1;
};

}  // namespace qx::server
