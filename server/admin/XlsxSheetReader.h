#pragma once
// The cells of the first worksheet of an .xlsx workbook, as texts: shared
// and inline strings as written, numbers in their shortest exact form
// (whole numbers without a decimal point), booleans as 1 or 0. Read with
// minizip and pugixml, every part bounded by the transfer limits.

#include "admin/TransferLimits.h"

#include <QList>
#include <QStringList>

namespace qx::server::admin {

// Rows from the first; a row without cells is an empty list. Raises
// AdminRefusal for a file that is not such a workbook or is over a limit.
QList<QStringList> readXlsxSheet(const QString& file, const TransferLimits& limits);

}  // namespace qx::server::admin
