#pragma once
// The change history of a record as the application server answers it
// ("GetRecordHistory", "GetDeletedRecords"), and what restoring a version
// puts back. Pure rules: no widget, dataset or server is touched here.
//
// A version is one apply that touched the record: when, who, the operation
// and, field by field, the value before and after. Values keep the encoding
// the providers use for their column; a null value stands for none (the old
// value of an insert, the new value of a delete).

#include "platform/core/Variant.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

struct TFieldChange {
    QString field;  // column name, upper case
    qx::Variant oldValue;
    qx::Variant newValue;
};

struct TRecordVersion {
    QString applyId;
    QString at;  // server time, "yyyy-MM-dd HH:mm:ss"
    QString user;
    QString group;
    QChar operation;  // 'I' insert, 'U' change, 'D' delete
    QString clientAddress;
    QString sessionId;
    QList<TFieldChange> changes;
};

struct TDeletedRecord {
    QString applyId;
    QString at;
    QString user;
    QStringList keyValues;              // in the main table's key column order
    QMap<QString, qx::Variant> fields;  // the last values before the delete
};

// An answer that does not have the shape the server promises.
class RecordHistoryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The versions of "GetRecordHistory", newest first as the server sends them.
QList<TRecordVersion> ParseRecordHistory(const qx::Variant& Answer);
// The records of "GetDeletedRecords", newest first.
QList<TDeletedRecord> ParseDeletedRecords(const qx::Variant& Answer);

// Whether a version can be restored: the state after an insert or a change;
// after a delete there is no record to go back to.
bool IsRestorable(const TRecordVersion& Version);

// The values that bring the record back to its state right after
// Versions[Index] (Versions newest first): that version's new values, then
// every field a later version changed takes the value it had before the
// earliest of those changes. Fields a later version never touched keep
// their present value, so they are not listed. Raises std::out_of_range for
// an index outside the list.
QMap<QString, qx::Variant> ValuesAfterVersion(const QList<TRecordVersion>& Versions, int Index);

// The server time of a version ("yyyy-MM-dd HH:mm:ss") in the screen's date
// format (1..5, separator) followed by the time of day; the text as it came
// when it is no such time.
QString VersionTimeText(const QString& At, int FormatNo, const QString& Separator);

// "yyyyMMdd" of an entered date of the screen's format; empty for an empty
// entry. None when the entry is no calendar date.
std::optional<QString> PeriodDate(const QString& Entry, int FormatNo, const QString& Separator);
