#pragma once
// What the export benchmarks export: the voucher settings in a browse data
// set with the column labels the screen gives, and a folder for the files.

#include "VoucherSettingsRows.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QTemporaryDir>

namespace bench {

struct ExportBrowseSet {
    qx::ClientDataSet dataSet{nullptr, "cdsMain"};
    ExportBrowseSet(int records, Amounts amounts)
    {
        dataSet.setPacketData(voucherSettingsPacket(records, amounts));
        dataSet.fieldByName("MB002")->setDisplayLabel(QStringLiteral("单据性质"));
        dataSet.fieldByName("MB002C")->setDisplayLabel(QStringLiteral("单据名称"));
        dataSet.fieldByName("MB019")->setDisplayLabel(QStringLiteral("备注"));
    }
};

inline QTemporaryDir& exportFolder()
{
    static QTemporaryDir dir;
    return dir;
}

}  // namespace bench
