#include "platform/ClientDataSet.h"

#include "platform/RecordCodec.h"

#include <QVarLengthArray>

#include <algorithm>

namespace qx {

void ClientDataSet::rowValues(int row, const QList<Field*>& fields, VariantList& values) const
{
    values.resize(fields.size());
    RowScope scope(*this, row);
    const bool stored = m_state != dsInactive && row >= 0 && row < rowCount() && !rowIsBeingEdited(row)
                        && !m_validatingField;
    // Stored columns wanted, in the record's order; the rest read as usual.
    QVarLengthArray<std::pair<int, int>, 32> wanted;  // (column, index in fields)
    for (int i = 0; i < fields.size(); ++i) {
        const Field* field = fields[i];
        if (stored && field->dataSet() == this && field->fieldKind() != fkCalculated && field->m_column >= 0)
            wanted.append({field->m_column, i});
        else
            values[i] = field->value();
    }
    // Fields listed in the dataset's order are already in the record's.
    if (!std::is_sorted(wanted.begin(), wanted.end())) std::sort(wanted.begin(), wanted.end());
    const uchar* p = wanted.isEmpty() ? nullptr : rowBytes(row);
    if (!p) {
        for (const auto& [column, i] : wanted) values[i] = Variant::null();
        return;
    }
    int at = 0;
    for (const auto& [column, i] : wanted) {
        for (; at < column; ++at) p = RecordCodec::skipValue(p);
        const uchar* value = p;
        RecordCodec::readValueInto(value, values[i]);
    }
}

} // namespace qx
