#pragma once
// A small single-table screen for the tests: the voucher settings of the
// demo company with the key and two more fields on the first record page
// and the note on a second one.

#include "forms/single/SingleCF.h"

#include "data/SingleCD.h"

#include <optional>

class TQxDBEdit;

// The data module: the voucher settings' main dataset on "pvdMain".
class TdmSingleTest : public TdmSingle {
    Q_OBJECT

public:
    explicit TdmSingleTest(QObject* owner = nullptr);
};

class TSingleTestScreen : public TfrmSingle {
    Q_OBJECT

public:
    explicit TSingleTestScreen(QWidget* parent = nullptr);

    TTabSheet* tbsHead2 = nullptr;
    TQxDBEdit* edMB001 = nullptr;  // first page: the key
    TQxDBEdit* edMB002 = nullptr;
    TQxDBEdit* edMB020 = nullptr;
    TQxDBEdit* edMB003 = nullptr;
    // An amount (UDF51); named apart from the framework's user-field page.
    TQxDBEdit* edAmount = nullptr;
    TQxDBEdit* edMB019 = nullptr;  // second page: the note, the last control

    // Binds the edits to the data module's main source.
    void BindControls(TdmSingle* DataModule);

    bool DoPrint() override;
    int prints = 0;
    QStringList printedKeys;  // MB002 of the record current at each print

    // The query form of the tests: answers with `queryAnswer` when set.
    bool RunQueryForm(int DefaultTopRows, TQueryRequest& Request) override;
    bool HasQueryForm() const override { return true; }
    std::optional<TQueryRequest> queryAnswer;
    int queryDefaultTopRows = -1;

protected:
    void StartStandalone() override {}
};
