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

#include <memory>
#include <optional>
#include <utility>

namespace qx::server {

// Where paging stands after a packet: a cursor over the same rows in the
// same order continues from there.
struct PagingPoint {
    int delivered = 0;
    bool end = false;
    QVariantList lastOrderValues;
    bool byOffset = false;
};

// The rows of a companion provider for one packet of the cursor's rows
// (the colour instructions of the main rows), computed in the same query.
struct CompanionPacket {
    DataPacket packet;
    int start = 0;  // rows delivered before the packet
    int asked = 0;  // the count the packet was fetched for
    PagingPoint after;
};

// What every packet's query of a cursor shares (select list, joins, order,
// field list), with what it was made of: a provider's next cursor over the
// same columns, computed fields, order and companion takes it over instead of
// building it again (a wide table's select list is long).
struct CursorQueryShape {
    const TableDef* table = nullptr;
    QList<int> columns;
    QList<ComputedField> computed;
    QStringList keyColumns;
    QList<OrderTerm> order;
    std::optional<QList<ComputedField>> companionComputed;

    QString selectFrom;  // SELECT ... FROM ... JOIN ...
    QVariantList selectParams;
    QString orderBy;
    QList<ColumnKind> kinds;  // of the packet's fields
    QList<FieldDef> fields;
    Variant encodedFields;  // every packet carries this one list
    QList<FieldDef> companionFields;
    Variant companionEncodedFields;
};

class RecordCursor {
public:
    // rowLimit 0: no limit. The condition is a rendered WHERE body (or empty).
    // A companion's computed fields are read along with every packet, and
    // its rows keyed by its columns, which must be among the layout's (else
    // it is left out).
    // `before`: the shape of the provider's cursor before, taken over when
    // this one is made of the same.
    RecordCursor(ProviderLayout layout, qx::sql::BoundSql condition, QList<OrderTerm> order, int rowLimit,
                 std::optional<ProviderLayout> companion = std::nullopt,
                 std::shared_ptr<const CursorQueryShape> before = nullptr);

    const ProviderLayout& layout() const { return m_layout; }
    const std::shared_ptr<const CursorQueryShape>& shape() const { return m_shape; }
    bool atEnd() const { return m_end; }
    int delivered() const { return m_delivered; }

    // The next `count` rows (-1: all that are left; 0: none, but endOfData
    // tells whether any are left).
    DataPacket fetch(Database& db, int count);
    // Rows of the whole open (at most the row limit); counted once.
    qint64 recordCount(Database& db);

    // The companion's rows of the last packet fetched; taken once.
    std::optional<CompanionPacket> takeCompanionPacket() { return std::exchange(m_companionPacket, std::nullopt); }
    PagingPoint pagingPoint() const { return {m_delivered, m_end, m_lastOrderValues, m_byOffset}; }
    // Continues after the rows another cursor over the same rows and order delivered.
    void resumeAt(const PagingPoint& point);

private:
    std::shared_ptr<const CursorQueryShape> makeShape() const;
    bool madeOfTheSame(const CursorQueryShape& shape) const;
    QString selectList(QVariantList& params) const;
    QString joins() const;
    QString whereClause(QVariantList& params, bool afterLastRow) const;
    QString continuation(QVariantList& params) const;
    QString orderByClause() const;
    int firstOrderColumn() const { return int(m_layout.columns.size() + m_layout.computed.size()); }
    int firstCompanionColumn() const { return firstOrderColumn() + int(m_order.size()); }
    void keepCompanion(std::optional<ProviderLayout> companion);
    VariantList companionRow(const SqlRow& source, const VariantList& mainRow, const VariantList& previous) const;

    ProviderLayout m_layout;
    std::shared_ptr<const CursorQueryShape> m_shape;
    qx::sql::BoundSql m_condition;
    QList<OrderTerm> m_order;
    int m_rowLimit = 0;
    int m_delivered = 0;
    bool m_end = false;
    QVariantList m_lastOrderValues;  // empty before the first row
    bool m_byOffset = false;         // a NULL order value: keyset cannot continue
    qint64 m_count = -1;
    std::optional<ProviderLayout> m_companion;
    QList<int> m_companionKeys;  // positions of the companion's columns among the layout's
    std::optional<CompanionPacket> m_companionPacket;
};

}  // namespace qx::server
