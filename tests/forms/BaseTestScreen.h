#pragma once
// A small maintenance screen on the base form for the tests: the voucher
// settings' main dataset in a grid on a page and two edits on two pages,
// saving by post and apply (F12), over a data module on the demo database.

#include "forms/framework/BaseCF.h"

#include "data/BaseCD.h"

class TExtPageControl;
class TTabSheet;
class TFDBGrid;
namespace qx {
class DBEdit;
}

class TBaseTestScreen : public TfrmBase {
    Q_OBJECT

public:
    explicit TBaseTestScreen(QWidget* parent = nullptr);

    TExtPageControl* pcMain = nullptr;
    TTabSheet* tbsHead1 = nullptr;
    TTabSheet* tbsHead2 = nullptr;
    TTabSheet* tbsGrid = nullptr;
    qx::DBEdit* edMB002 = nullptr;  // on the first page
    qx::DBEdit* edMB019 = nullptr;  // on the second page
    qx::DBEdit* edMB006 = nullptr;  // on the second page: an amount-governed account
    TFDBGrid* gdHead = nullptr;

    // Binds the controls to the data module's sources.
    void BindControls(TdmBase* DataModule);

    bool DoSave() override;
    // The test screen offers the query and quick locate commands unless a
    // test says otherwise (their windows are tested on their own).
    bool HasQueryForm() const override { return offersQuery; }
    bool HasSearchDialog() const override { return offersSearch; }
    bool offersQuery = true;
    bool offersSearch = true;

    // What the screen saw of the operations the base form calls; also
    // counted into *saveCounter, which outlives a freed screen.
    int saves = 0;
    int* saveCounter = nullptr;

protected:
    void StartStandalone() override {}
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) override;
};
