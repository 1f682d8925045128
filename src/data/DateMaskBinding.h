#pragma once
// The edit masks that come with the data module's date-like handlers. A
// field bound to a date, year-month or year handler takes that family's
// mask, so that the edits, the grid and the query form all see a date field
// as one. The masks follow the user's date format: when the data module
// learns another format, every field it masked gets the mask again.

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>

namespace qx {
class Field;
}

enum class TDateMaskKind { None, Date, YearMonth, Year };

// The family of a handler name ("DateFieldSetText" is Date); None for
// handlers without a mask of their own (the audit fields' date-time texts).
TDateMaskKind DateMaskKindOfHandler(const QString& handlerName);
QString DateMaskOf(TDateMaskKind kind, int formatNo, const QString& separator);

class TDateMaskedFields {
public:
    // Gives the field the mask of its kind now and after every format change.
    void Mask(qx::Field& field, TDateMaskKind kind, int formatNo, const QString& separator);
    void Remask(int formatNo, const QString& separator);

private:
    QList<QPair<QPointer<qx::Field>, TDateMaskKind>> m_fields;
};
