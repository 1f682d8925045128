#pragma once
// A local dataset shaped like the voucher settings, with a data source, for
// the data-aware control tests.

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"

#include <gtest/gtest.h>

class VoucherData : public ::testing::Test {
protected:
    qx::ClientDataSet dataSet{nullptr, "cdsMain"};
    qx::DataSource source{nullptr, "dsMain"};

    void SetUp() override
    {
        dataSet.addField("MB002", qx::FieldType::String, 4)->setDisplayLabel(QString::fromUtf8("单别"));
        dataSet.addField("MB021", qx::FieldType::String, 1)->setDisplayLabel(QString::fromUtf8("同单号科目汇总"));
        dataSet.addField("MB048", qx::FieldType::String, 1)->setDisplayLabel(QString::fromUtf8("凭证开立方式"));
        dataSet.addField("DONE", qx::FieldType::Boolean)->setDisplayLabel("Done");
        dataSet.createDataSet();
        source.setDataSet(&dataSet);
    }

    // Appends and posts one record; an empty text leaves the field Null.
    void addRecord(const QString& mb002, const QString& mb021, const QString& mb048)
    {
        dataSet.append();
        field("MB002")->setText(mb002);
        if (!mb021.isEmpty()) field("MB021")->setText(mb021);
        if (!mb048.isEmpty()) field("MB048")->setText(mb048);
        dataSet.post();
    }

    qx::Field* field(const char* name) { return dataSet.fieldByName(name); }
};
