/*
 * Converts between the server's array answers and lists of rows, and back to a 1-D or 2-D array.
 */
#include "suite/ResultRows.h"

namespace qx::suite {

QList<Row> answerRows(const Variant& answer)
{
    QList<Row> rows;
    if (!answer.isArray()) return rows;
    const VariantArray& a = answer.toArray();
    // A non-empty 1-D array is one row, an empty one gives no rows.
    if (a.dimCount() == 1) {
        if (a.count() > 0) rows << a.toList();
        return rows;
    }
    // Walks the array's own bounds, so an array that does not start at 0 still gives rows numbered
    // from 0.
    for (int r = a.lowBound(1); r <= a.highBound(1); ++r) {
        Row row;
        for (int c = a.lowBound(2); c <= a.highBound(2); ++c) row << a.at(r, c);
        rows << row;
    }
    return rows;
}

Variant rowValue(const Row& row)
{
    return Variant::array(row);
}

Variant tableValue(const QList<Row>& rows)
{
    if (rows.isEmpty()) return Variant();
    int width = 0;
    for (const Row& r : rows) width = qMax(width, int(r.size()));
    // The array is zero-based and as wide as the longest row; cells past a shorter row are left as
    // the array created them.
    VariantArray table(0, int(rows.size()) - 1, 0, width - 1);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) table.at(r, c) = rows[r][c];
    return Variant(table);
}

}  // namespace qx::suite
