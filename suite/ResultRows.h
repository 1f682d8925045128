#pragma once
// Rows as the server answers them (a 2-D array [row, column]) and as the
// services hand them on: one row as a 1-D array, several as a 2-D array.

#include "platform/core/Variant.h"

#include <QList>

namespace qx::suite {

using Row = QList<Variant>;

// The rows of an answer: a 2-D array row by row, a 1-D array as one row,
// Empty or Null as none.
QList<Row> answerRows(const Variant& answer);
Variant rowValue(const Row& row);            // 1-D, from 0
Variant tableValue(const QList<Row>& rows);  // 2-D [row, column]; Empty when no row

}  // namespace qx::suite
