/*
 * Builds and runs the paged queries of a RecordCursor. The constructor fixes the layout,
 * condition, order and companion, then reuses or builds a CursorQueryShape that holds the select
 * list, joins, ORDER BY and field lists shared by every packet. Each fetch adds a WHERE body and a
 * LIMIT one above the count wanted, reads the rows and records where paging stands. The WHERE body
 * is the scope, the condition, and a continuation after the last order values, or an OFFSET once
 * those hold a NULL. Order values and companion fields are selected after the packet's own
 * columns, so positions in a result row follow the select list.
 */
#include "core/RecordCursor.h"

#include "core/AnswerSize.h"
#include "core/ValueCodec.h"
#include "schema/Migrations.h"

namespace qx::server {

// A negative row limit is stored as 0, which means no limit.
RecordCursor::RecordCursor(ProviderLayout layout, qx::sql::BoundSql condition, QList<OrderTerm> order, int rowLimit,
                           std::optional<ProviderLayout> companion, std::shared_ptr<const CursorQueryShape> before)
    : m_layout(std::move(layout)),
      m_condition(std::move(condition)),
      m_order(std::move(order)),
      m_rowLimit(rowLimit > 0 ? rowLimit : 0)
{
    // Done before the shape is chosen, because madeOfTheSame and makeShape both read m_companion.
    keepCompanion(std::move(companion));
    // The earlier shape is reused only when every input it was built from matches; otherwise all
    // its strings are built again.
    m_shape = before && madeOfTheSame(*before) ? std::move(before) : makeShape();
}

// Everything built here depends only on the layout, order and companion and never on paging state,
// which is what lets a later cursor share it.
std::shared_ptr<const CursorQueryShape> RecordCursor::makeShape() const
{
    auto shape = std::make_shared<CursorQueryShape>();
    shape->table = m_layout.table;
    shape->columns = m_layout.columns;
    shape->computed = m_layout.computed;
    shape->keyColumns = m_layout.keyColumns;
    shape->order = m_order;
    if (m_companion) shape->companionComputed = m_companion->computed;
    // selectList appends selectParams in the order its text places the placeholders, so they can
    // lead every packet's parameter list.
    shape->selectFrom = QStringLiteral("SELECT ") + selectList(shape->selectParams) + QStringLiteral(" FROM ") +
                        quoteIdentifier(m_layout.table->name) + joins();
    // ORDER BY names the select-list positions of the order terms instead of repeating their
    // expressions.
    shape->orderBy = QStringLiteral(" ORDER BY ") + orderByClause();
    // kinds covers only the packet's own fields, columns then computed fields; the order values
    // and companion fields after them in each result row are read by position.
    for (int index : m_layout.columns) shape->kinds << m_layout.table->columns[index].kind;
    for (const ComputedField& f : m_layout.computed) shape->kinds << f.kind;
    shape->fields = m_layout.fieldDefs();
    shape->encodedFields = DataPacket::encodeFields(shape->fields);
    if (m_companion) {
        shape->companionFields = m_companion->fieldDefs();
        shape->companionEncodedFields = DataPacket::encodeFields(shape->companionFields);
    }
    return shape;
}

// Compares the inputs a shape was built from. The companion's field list is compared too, because
// its encoding is stored in the shape; without a companion, both sides must be absent or empty.
bool RecordCursor::madeOfTheSame(const CursorQueryShape& shape) const
{
    const std::optional<QList<ComputedField>> companionComputed =
        m_companion ? std::optional(m_companion->computed) : std::nullopt;
    return shape.table == m_layout.table && shape.columns == m_layout.columns && shape.computed == m_layout.computed &&
           shape.keyColumns == m_layout.keyColumns && shape.order == m_order &&
           shape.companionComputed == companionComputed &&
           shape.companionFields == (m_companion ? m_companion->fieldDefs() : QList<FieldDef>());
}

// The companion is kept only when it has computed fields, reads the same table, and each of its
// columns is among the layout's. For example, companion columns {4, 1} against layout columns {1,
// 2, 4} give key positions {2, 0}.
void RecordCursor::keepCompanion(std::optional<ProviderLayout> companion)
{
    if (!companion || companion->computed.isEmpty() || companion->table != m_layout.table) return;
    for (int column : companion->columns) {
        const int position = int(m_layout.columns.indexOf(column));
        if (position < 0) return;
        m_companionKeys << position;
    }
    m_companion = std::move(companion);
}

// Copies the paging state only; a record count already cached stays as it is.
void RecordCursor::resumeAt(const PagingPoint& point)
{
    m_delivered = point.delivered;
    m_end = point.end;
    m_lastOrderValues = point.lastOrderValues;
    m_byOffset = point.byOffset;
}

// Select list order is layout columns, computed fields, order terms, then companion computed
// fields; firstOrderColumn and firstCompanionColumn rely on it. Each expression's params are
// appended as it is added, keeping text order.
QString RecordCursor::selectList(QVariantList& params) const
{
    QString list;
    list.reserve(m_layout.columns.size() * 24);
    const auto separate = [&list] {
        if (!list.isEmpty()) list += QLatin1String(", ");
    };
    for (int index : m_layout.columns) {
        separate();
        m_layout.appendQualifiedColumn(list, m_layout.table->columns[index].name);
    }
    for (const ComputedField& f : m_layout.computed) {
        separate();
        // The parentheses keep each computed expression a single select item whatever operators it
        // contains.
        list += QLatin1Char('(') + f.sql + QLatin1Char(')');
        params << f.params;
    }
    for (const OrderTerm& t : m_order) {
        separate();
        list += t.sql;
        params << t.params;
    }
    if (m_companion)
        for (const ComputedField& f : m_companion->computed) {
            separate();
            list += QLatin1Char('(') + f.sql + QLatin1Char(')');
            params << f.params;
        }
    return list;
}

// Appends the join text of every computed field, the layout's then the companion's, each after a
// space; a field without a join adds nothing.
QString RecordCursor::joins() const
{
    QString joins;
    for (const QList<ComputedField>* fields : {&m_layout.computed, m_companion ? &m_companion->computed : nullptr})
        if (fields)
            for (const ComputedField& f : *fields)
                if (!f.join.isEmpty()) joins += QLatin1Char(' ') + f.join;
    return joins;
}

// The companion's row: its key values from the row's columns, then its
// computed fields from after the order values.
VariantList RecordCursor::companionRow(const SqlRow& source, const VariantList& mainRow,
                                       const VariantList& previous) const
{
    // Key values are copied from the main row already decoded, at the kept positions. Computed
    // values are decoded from the result row from firstCompanionColumn on, each given the same
    // field of the previous companion row.
    const int keys = int(m_companionKeys.size());
    VariantList row(keys + m_companion->computed.size());
    for (int i = 0; i < keys; ++i) row[i] = mainRow[m_companionKeys[i]];
    for (int i = 0; i < m_companion->computed.size(); ++i)
        row[keys + i] =
            source.packetValue(firstCompanionColumn() + i, m_companion->computed[i].kind, previous[keys + i]);
    return row;
}

// The scope comes first, then the condition in parentheses so that its ORs stay inside the AND,
// then the continuation on fetches. Parameters are appended in that same order.
QString RecordCursor::whereClause(QVariantList& params, bool afterLastRow) const
{
    QString where = m_layout.scopeCondition(params);
    if (!m_condition.sql.trimmed().isEmpty()) {
        where += QStringLiteral(" AND (") + m_condition.sql + ')';
        params << m_condition.params;
    }
    // There is no continuation before the first row is delivered, and none once paging has
    // switched to OFFSET.
    if (afterLastRow && !m_lastOrderValues.isEmpty() && !m_byOffset)
        where += QStringLiteral(" AND ") + continuation(params);
    return where;
}

// Rows after the last one delivered. One direction throughout: a row-value
// comparison, which both engines answer from an index. Mixed directions:
// t1 > v1 OR (t1 = v1 AND (t2 < v2 OR (t2 = v2 AND ...))), led by a range on
// the first term.
QString RecordCursor::continuation(QVariantList& params) const
{
    // Example in one direction, terms a and b ascending with last values 5 and 9: (a, b) > (?, ?),
    // with a's params, b's params, 5, 9.
    bool oneDirection = true;
    for (const OrderTerm& t : m_order) oneDirection = oneDirection && t.descending == m_order.first().descending;
    if (oneDirection) {
        QStringList left, right;
        for (int i = 0; i < m_order.size(); ++i) {
            left << m_order[i].sql;
            params << m_order[i].params;
        }
        for (int i = 0; i < m_order.size(); ++i) {
            right << QStringLiteral("?");
            params << m_lastOrderValues[i];
        }
        const QString op = m_order.first().descending ? QStringLiteral(" < ") : QStringLiteral(" > ");
        if (m_order.size() == 1) return left.first() + op + right.first();
        return '(' + left.join(", ") + ')' + op + '(' + right.join(", ") + ')';
    }
    // Example with mixed directions, a ascending and b descending: a >= ? AND (a > ? OR (a = ? AND
    // (b < ?))). The lead repeats the first comparison without strictness, so the first term alone
    // bounds the range.
    const OrderTerm& first = m_order.first();
    QString lead = first.sql + (first.descending ? QStringLiteral(" <= ?") : QStringLiteral(" >= ?"));
    params << first.params << m_lastOrderValues.first();
    QString nested;
    // Built from the last term outwards, so each earlier term wraps the text of the terms after
    // it.
    for (int i = int(m_order.size()) - 1; i >= 0; --i) {
        const OrderTerm& t = m_order[i];
        const QString strict = t.sql + (t.descending ? QStringLiteral(" < ?") : QStringLiteral(" > ?"));
        if (nested.isEmpty()) {
            nested = strict;
        } else {
            nested = QStringLiteral("%1 OR (%2 = ? AND (%3))").arg(strict, t.sql, nested);
        }
    }
    // Parameters in text order: walk the terms again as the text reads.
    QVariantList nestedParams;
    // Each term but the last appears twice in the text, strict then equal, and the last appears
    // once. Two terms give a's params, v0, a's params, v0, b's params, v1.
    for (int i = 0; i < m_order.size(); ++i) {
        nestedParams << m_order[i].params << m_lastOrderValues[i];
        if (i + 1 < m_order.size()) nestedParams << m_order[i].params << m_lastOrderValues[i];
    }
    params << nestedParams;
    return lead + QStringLiteral(" AND (") + nested + ')';
}

QString RecordCursor::orderByClause() const
{
    QStringList items;
    for (int i = 0; i < m_order.size(); ++i) {
        // Positions count from 1: with three columns and one computed field, the first order term
        // is item 5.
        QString item = QString::number(firstOrderColumn() + i + 1) + (m_order[i].descending ? " DESC" : " ASC");
        if (!m_order[i].nullsClause.isEmpty()) item += ' ' + m_order[i].nullsClause;
        items << item;
    }
    return items.join(QStringLiteral(", "));
}

DataPacket RecordCursor::fetch(Database& db, int count)
{
    DataPacket packet;
    packet.fields = m_shape->fields;
    packet.encodedFields = m_shape->encodedFields;
    if (m_end) return packet;

    // Example with row limit 100 and 80 delivered: 20 rows are left. A count of 50 wants 20 and
    // asks LIMIT 21, and a count of -1 also takes the 20.
    qint64 wanted = count < 0 ? -1 : count;
    if (m_rowLimit > 0) {
        const qint64 left = m_rowLimit - m_delivered;
        wanted = wanted < 0 ? left : qMin<qint64>(wanted, left);
    }
    // Parameters follow the text: select list first, then the WHERE clause.
    QVariantList params = m_shape->selectParams;
    const QString where = whereClause(params, true);
    QString sql = m_shape->selectFrom + QStringLiteral(" WHERE ") + where + m_shape->orderBy;
    // One row more than asked tells whether the query has more.
    if (wanted >= 0) {
        sql += QStringLiteral(" LIMIT ?");
        params << qint64(wanted + 1);
    }
    // SQLite accepts OFFSET only after a LIMIT, so an offset read with no limit adds LIMIT -1.
    if (m_byOffset) {
        sql += wanted >= 0 ? QStringLiteral(" OFFSET ?")
                           : (db.dialect() == SqlDialect::SQLite ? QStringLiteral(" LIMIT -1 OFFSET ?")
                                                                 : QStringLiteral(" OFFSET ?"));
        params << qint64(m_delivered);
    }

    // The number of rows delivered before this packet; it is kept with the companion packet.
    const int start = m_delivered;
    std::optional<DataPacket> companion;
    if (m_companion) {
        companion.emplace().fields = m_shape->companionFields;
        companion->encodedFields = m_shape->companionEncodedFields;
    }
    // A row of empty values, sized like a companion row, that acts as the previous row for the
    // packet's first companion row.
    const VariantList companionBefore(m_companion ? m_companionKeys.size() + m_companion->computed.size() : 0);

    bool more = false;
    QVariantList lastOrder;
    if (wanted > 0) packet.rows.reserve(qMin<qint64>(wanted, 1000));  // a client may ask for billions
    AnswerMeter meter(QStringLiteral("The records of %1").arg(m_layout.table->name));
    db.forEachRow(sql, params, [&](const SqlRow& source) {
        // The row past the wanted count is not delivered; it only shows that more rows exist. With
        // count 0 the first row does this, so the packet is empty but endOfData is false.
        if (wanted >= 0 && packet.rows.size() >= wanted) {
            more = true;
            return false;
        }
        VariantList row = source.packetRow(m_shape->kinds);
        meter.addRow(row);
        packet.rows << std::move(row);
        if (companion) {
            VariantList side = companionRow(source, packet.rows.constLast(),
                                            companion->rows.isEmpty() ? companionBefore : companion->rows.constLast());
            meter.addRow(side);
            companion->rows << std::move(side);
        }
        // The next packet starts after the row that fills this one; a packet
        // that ends short is the last, so no other row's order values matter.
        if (packet.rows.size() == wanted)
            for (int i = 0; i < m_order.size(); ++i) lastOrder << source.value(firstOrderColumn() + i);
        return true;
    });

    m_delivered += int(packet.rows.size());
    // Any NULL among the last order values switches this cursor to OFFSET paging for good, since
    // comparisons with NULL match no row.
    if (!lastOrder.isEmpty()) {
        m_lastOrderValues = lastOrder;
        for (const QVariant& v : lastOrder) m_byOffset = m_byOffset || v.isNull();
    }
    // The cursor ends when no extra row came back, or when the row limit has been reached.
    m_end = !more || (m_rowLimit > 0 && m_delivered >= m_rowLimit);
    packet.endOfData = m_end;
    if (companion) {
        companion->endOfData = m_end;
        // Keeps the companion rows with their start, the count asked and the paging point after
        // this packet, until takeCompanionPacket takes them.
        m_companionPacket = CompanionPacket{std::move(*companion), start, count, pagingPoint()};
    }
    return packet;
}

// Counted only once per cursor; later calls return the cached number even after more fetches or a
// resumeAt. The count leaves out the continuation and is capped at the row limit.
qint64 RecordCursor::recordCount(Database& db)
{
    if (m_count >= 0) return m_count;
    QVariantList params;
    const QString where = whereClause(params, false);
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + quoteIdentifier(m_layout.table->name) +
                        QStringLiteral(" WHERE ") + where;
    qint64 count = db.selectValue(sql, params).toLongLong();
    if (m_rowLimit > 0) count = qMin<qint64>(count, m_rowLimit);
    m_count = count;
    return count;
}

}  // namespace qx::server
