/*
 * Turns a server answer into rows of cells. A one-dimensional array gives one row per element, a
 * two-dimensional array is walked through its own bounds, and anything else gives no rows.
 * AnswerTexts maps cells to trimmed text, with empty or null cells becoming empty strings.
 */
#include "data/AnswerRows.h"

using qx::Variant;

namespace {

// An element that is not itself a one-dimensional array becomes a one-cell row.
QList<Variant> cellsOf(const Variant& row)
{
    return row.isArray() && row.toArray().dimCount() == 1 ? row.toArray().toList() : QList<Variant>{row};
}

}  // namespace

QList<QList<Variant>> AnswerRows(const Variant& answer)
{
    QList<QList<Variant>> rows;
    if (!answer.isArray()) return rows;
    const qx::VariantArray& a = answer.toArray();
    if (a.dimCount() == 1) {
        for (const Variant& row : a.toList()) rows << cellsOf(row);
        return rows;
    }
    for (int i = a.lowBound(1); i <= a.highBound(1); ++i) {
        QList<Variant> row;
        for (int j = a.lowBound(2); j <= a.highBound(2); ++j) row << a.at(i, j);
        rows << row;
    }
    return rows;
}

QList<QStringList> AnswerTexts(const Variant& answer)
{
    QList<QStringList> texts;
    for (const QList<Variant>& row : AnswerRows(answer)) {
        QStringList cells;
        for (const Variant& cell : row) cells << (cell.isEmptyOrNull() ? QString() : cell.toString().trimmed());
        texts << cells;
    }
    return texts;
}
