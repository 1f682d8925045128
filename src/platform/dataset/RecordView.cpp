/*
 * Turns one value back into a Variant by its kind, and stores a value of any other kind in
 * m_variants, which grows only once such a value is set.
 */
#include "platform/dataset/RecordView.h"

namespace qx {

Variant RecordView::toVariant(int i) const
{
    switch (kind(i)) {
    case Kind::Null: return Variant::null();
    case Kind::Bool: return Variant(flag(i));
    // An integer is held as a double in number, so it is cast back to 32 bits.
    case Kind::Integer: return Variant(qint32(number(i)));
    case Kind::Double: return Variant(number(i));
    case Kind::Text: return Variant(text(i).toString());
    case Kind::Value: break;
    }
    return value(i);
}

void RecordView::setValue(int i, Variant value)
{
    // m_variants is indexed like m_values, so it must be at least as long.
    if (m_variants.size() < m_values.size()) m_variants.resize(m_values.size());
    m_values[size_t(i)] = {Kind::Value, false, 0.0, 0, 0};
    m_variants[size_t(i)] = std::move(value);
}

}  // namespace qx
