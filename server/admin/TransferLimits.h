#pragma once
// How much one import may read: the file itself, each part of an .xlsx
// workbook once unpacked (a small zip may unpack to gigabytes), rows, and
// cells of a row (the widest table has far fewer columns).

#include <QtGlobal>

namespace qx::server::admin {

struct TransferLimits {
    qint64 fileBytes = 64LL * 1024 * 1024;
    qint64 unpackedPartBytes = 128LL * 1024 * 1024;
    int rows = 100000;
    int columns = 500;
};

}  // namespace qx::server::admin
