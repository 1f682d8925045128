#pragma once
// Comma-separated values as spreadsheets write and read them: fields in
// double quotes may hold commas, line breaks and doubled quotes; lines end in
// CRLF or LF; a UTF-8 byte-order mark at the start is skipped.

#include "admin/TransferLimits.h"

#include <QList>
#include <QStringList>

namespace qx::server::admin {

// The rows of the text; raises AdminRefusal for a quote left open, naming
// the row where it began, and for more rows or fields of a row than the
// limits allow (the rows counting the header).
QList<QStringList> parseCsv(const QString& text, const TransferLimits& limits = {});

// The rows as CSV text, CRLF-terminated; fields quoted only when needed.
QString csvText(const QList<QStringList>& rows);

}  // namespace qx::server::admin
