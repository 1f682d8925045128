/*
 * Chooses date edit masks by the name of a field's text handler and applies them.
 * DateMaskKindOfHandler maps a handler name to a mask kind, and DateMaskOf turns a kind, format
 * number and separator into a mask. TDateMaskedFields records each masked field with its kind, so
 * Remask can reapply all of them for another format number and separator.
 */
#include "data/DateMaskBinding.h"

#include "data/DateFieldTexts.h"
#include "platform/dataset/Field.h"

TDateMaskKind DateMaskKindOfHandler(const QString& handlerName)
{
    static const struct {
        const char* prefix;
        TDateMaskKind kind;
    } families[] = {
        {"DateField", TDateMaskKind::Date}, {"YMField", TDateMaskKind::YearMonth}, {"YearField", TDateMaskKind::Year}};
    const QString name = handlerName.trimmed();
    for (const auto& family : families) {
        const QLatin1String prefix(family.prefix);
        // The prefix match ignores case, and the rest of the name must be one of the three events
        // exactly. "ymfieldgettext" gives YearMonth, while "DateFieldChange" gives None.
        if (!name.startsWith(prefix, Qt::CaseInsensitive)) continue;
        const QString event = name.mid(prefix.size());
        for (const char* known : {"GetText", "SetText", "Validate"})
            if (event.compare(QLatin1String(known), Qt::CaseInsensitive) == 0) return family.kind;
    }
    return TDateMaskKind::None;
}

QString DateMaskOf(TDateMaskKind kind, int formatNo, const QString& separator)
{
    switch (kind) {
    case TDateMaskKind::Date: return DateEditMask(formatNo, separator);
    case TDateMaskKind::YearMonth: return YearMonthEditMask(formatNo, separator);
    case TDateMaskKind::Year: return YearEditMask(formatNo);
    case TDateMaskKind::None: break;
    }
    return {};
}

void TDateMaskedFields::Mask(qx::Field& field, TDateMaskKind kind, int formatNo, const QString& separator)
{
    // A None kind leaves the field's current mask alone and is not recorded.
    if (kind == TDateMaskKind::None) return;
    field.setEditMask(DateMaskOf(kind, formatNo, separator));
    // A field masked again keeps a single entry with its newest kind, so Remask never sets its
    // mask twice.
    for (auto& entry : m_fields) {
        if (entry.first == &field) {
            entry.second = kind;
            return;
        }
    }
    // QPointer becomes null once the field is destroyed. Entries are never removed, so Remask
    // skips these null entries instead.
    m_fields.append({QPointer<qx::Field>(&field), kind});
}

void TDateMaskedFields::Remask(int formatNo, const QString& separator)
{
    for (const auto& [field, kind] : m_fields)
        if (field) field->setEditMask(DateMaskOf(kind, formatNo, separator));
}
