/*
 * Reads one row's values for a given list of fields. Columns held in the dataset's own records are
 * decoded straight from the record bytes. Every other field is read through its value() while a
 * RowScope for that row is held. RowReader sorts the fields into these two groups once, so many
 * rows can be read with one reader; rowValues builds a reader for a single read.
 */
#include "platform/dataset/ClientDataSet.h"

#include "platform/dataset/RecordCodec.h"

#include <algorithm>

namespace qx {

void ClientDataSet::rowValues(int row, const QList<Field*>& fields, VariantList& values) const
{
    RowReader(*this, fields).read(row, values);
}

// Sorts the fields into two groups. A field of this dataset that is not calculated and has a
// column goes to m_stored as (column, output index); every other field goes to m_computed.
// m_stored is sorted by column so read walks each record forward only once. For example, fields on
// columns 5 and 2 become (2, 1), (5, 0).
ClientDataSet::RowReader::RowReader(const ClientDataSet& dataSet, QList<Field*> fields)
    : m_dataSet(dataSet), m_fields(std::move(fields))
{
    for (int i = 0; i < m_fields.size(); ++i) {
        const Field* field = m_fields[i];
        if (field->dataSet() == &dataSet && field->fieldKind() != fkCalculated && field->m_column >= 0)
            m_stored.append({field->m_column, i});
        else
            m_computed.append(i);
    }
    std::sort(m_stored.begin(), m_stored.end(),
              [](const StoredColumn& a, const StoredColumn& b) { return a.column < b.column; });
}

void ClientDataSet::RowReader::read(int row, VariantList& values) const
{
    values.resize(m_fields.size());
    RowScope scope(m_dataSet, row);
    bool stored = false;
    const uchar* p = storedRecord(row, stored);
    for (int i : m_computed) values[i] = m_fields.at(i)->value();
    // With no bytes, stored columns read as Null when the row itself is readable, and otherwise
    // through the fields.
    if (!p) {
        for (const StoredColumn& c : m_stored)
            values[c.index] = stored ? Variant::null() : m_fields.at(c.index)->value();
        return;
    }
    RecordCodec::Reader reader(p);
    int at = 0;
    for (const StoredColumn& c : m_stored) {
        // The value is read from a copy, so reader stays at the start of column `at`. A second
        // field on the same column therefore reads it again without skipping.
        for (; at < c.column; ++at) reader.skip();
        RecordCodec::Reader value = reader;
        value.readInto(values[c.index]);
    }
}

const uchar* ClientDataSet::RowReader::storedRecord(int row, bool& stored) const
{
    // A record being edited or validated, or a value shown in place of the
    // stored one, is read as the fields read it.
    stored = m_dataSet.m_state != dsInactive && row >= 0 && row < m_dataSet.rowCount() &&
             !m_dataSet.rowIsBeingEdited(row) && !m_dataSet.m_validatingField && !m_dataSet.m_shownField;
    // Bytes are fetched only when at least one stored column is wanted.
    return stored && !m_stored.isEmpty() ? m_dataSet.rowBytes(row) : nullptr;
}

void ClientDataSet::RowReader::readView(int row, RecordView& view) const
{
    view.reset(int(m_fields.size()));
    RowScope scope(m_dataSet, row);
    bool stored = false;
    const uchar* p = storedRecord(row, stored);
    for (int i : m_computed) view.setValue(i, m_fields.at(i)->value());
    if (p) {
        RecordCodec::readView(p, m_stored.constData(), m_stored.constData() + m_stored.size(), view);
        return;
    }
    // A missing record reads as Nulls, which `view` holds already.
    if (!stored)
        for (const StoredColumn& c : m_stored) view.setValue(c.index, m_fields.at(c.index)->value());
}

}  // namespace qx
