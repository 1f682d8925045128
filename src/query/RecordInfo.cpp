/*
 * Decides which field types the query grid offers and whether their values are written unquoted,
 * and keeps the grid's field catalogue in the order fields are added. Labels are trimmed on Add.
 * Both finders share a linear, upper-cased comparison and return the first match, so a later entry
 * with the same label is never found.
 */
#include "query/RecordInfo.h"

TQueryTypeClass QueryTypeClassOf(qx::FieldType type)
{
    switch (type) {
    case qx::FieldType::String: return TQueryTypeClass::Text;
    case qx::FieldType::Integer:
    case qx::FieldType::LargeInt:
    case qx::FieldType::Float: return TQueryTypeClass::Numeric;
    // Every type other than String, Integer, LargeInt and Float is left out of the grid.
    default: return TQueryTypeClass::NotOffered;
    }
}

bool IsUnquotedLineType(qx::FieldType type)
{
    // LargeInt is Numeric in the grid but not listed here, so on the free-text page its values
    // stay quoted.
    return type == qx::FieldType::Integer || type == qx::FieldType::Float;
}

void TRecordInfoList::Add(const QString& fieldName, TRecordInfo info)
{
    info.DisplayLabel = info.DisplayLabel.trimmed();
    m_entries.append({fieldName, std::move(info)});
}

const TRecordInfoList::Entry* TRecordInfoList::find(const QString& label) const
{
    // The wanted label is not trimmed, so " Name" does not find a stored "Name".
    const QString wanted = label.toUpper();
    for (const Entry& entry : m_entries)
        if (entry.info.DisplayLabel.toUpper() == wanted) return &entry;
    return nullptr;
}

const TRecordInfo* TRecordInfoList::FindByLabel(const QString& label) const
{
    const Entry* entry = find(label);
    // The returned pointers point into m_entries, and a later Add or Clear can invalidate them.
    return entry ? &entry->info : nullptr;
}

const QString* TRecordInfoList::FieldNameOfLabel(const QString& label) const
{
    const Entry* entry = find(label);
    return entry ? &entry->fieldName : nullptr;
}
