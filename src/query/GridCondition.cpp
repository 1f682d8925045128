/*
 * Reads each grid row against the catalogue and the operator pick list, maps shown texts to codes
 * and masked dates to their stored form, and makes one term plus connective per row.
 * BuildGridCondition chains those terms, and FirstRowWithUnknownChoice finds rows whose choices no
 * pick list offers.
 */
#include "query/GridCondition.h"

#include "query/DateCondition.h"
#include "query/QueryOperators.h"
#include "query/QueryPickList.h"
#include "query/QueryTexts.h"

namespace {

// Dates and year-months are compared as the compact texts that are stored.
QString storedFormOfMaskedValue(const QString& value, const TRecordInfo& info, const TGridConditionSettings& settings)
{
    // A date or year-month that cannot be read becomes empty, and GridRowCondition then drops the
    // row.
    if (info.EditMask.isEmpty()) return value;
    if (info.EditMask == settings.DateMask) return DateTextToYMD(value, settings.DateOrder, settings.DateSeparator);
    if (info.EditMask == settings.YearMonthMask && !value.trimmed().isEmpty())
        return YearMonthToCompact(value, settings.DateOrder, settings.DateSeparator);
    return value;
}

QString inListItems(const QString& value, const TRecordInfo& info)
{
    QStringList items;
    // Blank items between commas are skipped; text items go through the field's pick list via
    // LookupCode and are then quoted.
    for (const QString& part : value.split(QLatin1Char(','))) {
        const QString item = part.trimmed();
        if (item.isEmpty()) continue;
        if (info.TypeClass == TQueryTypeClass::Numeric)
            items << item;
        else
            items << QuotedSqlText(LookupCode(info.PickList, item));
    }
    return items.join(QLatin1Char(','));
}

QString rowTerm(const TRecordInfo& info, const TQueryOperator& op, QString value)
{
    const bool numeric = info.TypeClass == TQueryTypeClass::Numeric;
    if (numeric) {
        // Numbers go in unquoted: anything that is not one gives no term.
        value = NormalisedNumberText(value);
        if (value.isEmpty()) return {};
    }
    if (op.kind == TQueryOperatorKind::InList) {
        const QString list = inListItems(value, info);
        if (list.isEmpty()) return {};
        return QStringLiteral("%1 %2 (%3)").arg(info.ColumnExpression, op.sql, list);
    }
    // Text values are always quoted; numbers are quoted only when the operator is a like, because
    // the wildcards make them a pattern.
    if (op.isLike() || !numeric) value = QuotedSqlText(WithWildcards(op, value));
    return QStringLiteral("%1 %2 %3").arg(info.ColumnExpression, op.sql, value);
}

}  // namespace

QString GridRowCondition(const TConditionRow& row, const TGridConditionSettings& settings)
{
    const QString field = row.Field.trimmed();
    const QString code = LookupCode(settings.OperatorPickList, row.Operator.trimmed());
    QString value = row.Value;
    if (field.isEmpty() || code.isEmpty() || value.trimmed().isEmpty()) return {};

    const TRecordInfo* info = settings.RecordInfos ? settings.RecordInfos->FindByLabel(field) : nullptr;
    const TQueryOperator* op = FindOperatorByCode(code);
    const QString connective = NormalisedConnective(row.Connective);
    if (!info || !op || connective.isEmpty()) return {};

    // An in-list value is not looked up whole; inListItems looks up each item instead.
    if (op->kind != TQueryOperatorKind::InList) value = LookupCode(info->PickList, value);
    value = storedFormOfMaskedValue(value, *info, settings);
    if (value.trimmed().isEmpty()) return {};

    const QString term = rowTerm(*info, *op, value);
    if (term.isEmpty()) return {};
    // Trimming leaves exactly one blank before the connective, which BuildGridCondition relies on
    // when it takes the last three characters.
    return term.trimmed() + QLatin1Char(' ') + connective;
}

QString BuildGridCondition(const QList<TConditionRow>& rows, const TGridConditionSettings& settings)
{
    // The connective is the last three characters of a row's condition:
    // "AND", or " OR" with the blank before it.
    QString condition;
    for (const TConditionRow& row : rows) {
        const QString rowCondition = GridRowCondition(row, settings);
        if (rowCondition.isEmpty()) continue;
        // With OR, chopped(3) removes the blank as well, so " (T.B = 'b') " lacks the blank inside
        // the parenthesis that an AND row keeps.
        condition += QLatin1String(" (") + rowCondition.chopped(3) + QLatin1String(") ") + rowCondition.right(3);
    }
    // Dropping the last three characters removes either connective, and both cases end in ") ".
    if (!condition.isEmpty()) condition.chop(3);
    return condition;
}

int FirstRowWithUnknownChoice(const QList<TConditionRow>& rows, const TGridConditionSettings& settings, QString& Choice)
{
    for (int i = 0; i < rows.size(); ++i) {
        const TConditionRow& row = rows[i];
        // Rows without a field or value are skipped, as GridRowCondition would skip them; the
        // operator is checked before the connective, so a row with both unknown reports its
        // operator.
        if (row.Field.trimmed().isEmpty() || row.Value.trimmed().isEmpty()) continue;
        const QString code = LookupCode(settings.OperatorPickList, row.Operator.trimmed());
        if (code.isEmpty() || !FindOperatorByCode(code)) {
            Choice = row.Operator.trimmed();
            return i;
        }
        if (NormalisedConnective(row.Connective).isEmpty()) {
            Choice = row.Connective.trimmed();
            return i;
        }
    }
    return -1;
}
