#pragma once
// The rows of a server function's answer (SimpleSql and the like): a
// one-dimensional array of rows, each an array of cells, or a
// two-dimensional array indexed by row and then column.

#include "platform/core/Variant.h"

#include <QList>
#include <QStringList>

QList<QList<qx::Variant>> AnswerRows(const qx::Variant& answer);
// The same with every cell as its text, trimmed.
QList<QStringList> AnswerTexts(const qx::Variant& answer);
