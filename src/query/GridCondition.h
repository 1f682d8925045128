#pragma once
// The condition of the query grid: one SQL term per filled row, joined by
// the rows' connectives.

#include "query/RecordInfo.h"

#include <QList>
#include <QString>
#include <QStringList>

// The four cells of one data row: field label, operator text, value,
// connective ("AND" or "OR").
struct TConditionRow {
    QString Field;
    QString Operator;
    QString Value;
    QString Connective;

    bool operator==(const TConditionRow&) const = default;
};

// What the rows are read against: the catalogue, the operator column's pick
// list and the owning form's date settings.
struct TGridConditionSettings {
    const TRecordInfoList* RecordInfos = nullptr;
    QStringList OperatorPickList;  // lines "shown TAB code"
    QString DateMask;              // the data module's masks
    QString YearMonthMask;
    int DateOrder = 1;
    QString DateSeparator = QStringLiteral("/");
};

// The row's term followed by one blank and its connective ("T.A = 'x' AND");
// empty when the row gives no condition: a field, operator or value is
// missing, the field is not in the catalogue, the operator or connective is
// not a known one, or the value cannot be read as the field requires.
QString GridRowCondition(const TConditionRow& row, const TGridConditionSettings& settings);

// Every row's term in parentheses, joined by the connective of the row
// before; the last connective is dropped. Two rows give
// " (T.A = 'a' ) AND (T.B like 'b%' ) ".
QString BuildGridCondition(const QList<TConditionRow>& rows, const TGridConditionSettings& settings);

// The first row (index into rows, -1 when none) that names a field and a
// value but whose operator or connective is not one the pick lists offer:
// GridRowCondition gives it no term, and the user is to be told why.
// `Choice` receives the text that is not offered.
int FirstRowWithUnknownChoice(const QList<TConditionRow>& rows, const TGridConditionSettings& settings,
                              QString& Choice);
