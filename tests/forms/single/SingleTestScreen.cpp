/*
 * Builds a small single-table screen and its data module for the tests. The module points its main
 * dataset at the "pvdMain" provider with a three-field key. The screen creates six edits across
 * two record pages, and BindControls later attaches them to a data module's dsMain. DoPrint and
 * RunQueryForm replace printing and the query dialog with counters and a preset answer that the
 * tests read back.
 */
#include "SingleTestScreen.h"

#include "controls/ExtPage.h"
#include "controls/QrxEdit.h"
#include "platform/core/Component.h"

TdmSingleTest::TdmSingleTest(QObject* owner) : TdmSingle(owner)
{
    cdsMain->setProviderName(QStringLiteral("pvdMain"));
    // Records are identified by the three fields together, so MB001, MB002 and MB020 all take part
    // in locating and saving a record.
    SetKeyFields(QStringLiteral("MB001,MB002,MB020"));
}

TSingleTestScreen::TSingleTestScreen(QWidget* parent) : TfrmSingle(parent)
{
    setObjectName(QStringLiteral("frmSingleTest"));
    tbsHead2 = AddRecordPage("tbsHead2", QStringLiteral("科目设置"));
    // Each edit sits at x 90 with a 160×22 size and is parented to its page. qx::setOwner also
    // makes the screen its owner. The first page's edits step down by 30 pixels, from top 10 to
    // 130.
    auto edit = [this](TTabSheet* page, const char* name, int top) {
        auto* control = new TQxDBEdit(page);
        control->setObjectName(QLatin1String(name));
        control->setGeometry(90, top, 160, 22);
        qx::setOwner(control, this);
        return control;
    };
    edMB001 = edit(tbsHead1, "edMB001", 10);
    edMB002 = edit(tbsHead1, "edMB002", 40);
    edMB020 = edit(tbsHead1, "edMB020", 70);
    edMB003 = edit(tbsHead1, "edMB003", 100);
    edAmount = edit(tbsHead1, "edAmount", 130);
    edMB019 = edit(tbsHead2, "edMB019", 10);
    SetFocusAfter(edMB001, edMB003);
    resize(760, 460);
}

void TSingleTestScreen::BindControls(TdmSingle* DataModule)
{
    for (TQxDBEdit* control : {edMB001, edMB002, edMB020, edMB003, edMB019}) {
        control->SetDataSource(DataModule->dsMain);
        // The data field is the object name without its two-letter prefix, so "edMB019" binds to
        // "MB019". edAmount cannot follow this rule, so it is bound to UDF51 separately below.
        control->SetDataField(control->objectName().mid(2));
    }
    edAmount->SetDataSource(DataModule->dsMain);
    edAmount->SetDataField(QStringLiteral("UDF51"));
}

bool TSingleTestScreen::DoPrint()
{
    ++prints;
    // Keeps the MB002 of the record current at print time, but only when a data module is
    // attached. The print counts as successful either way.
    if (const TdmSingle* dm = SingleDataModule()) printedKeys << dm->cdsMain->fieldByName("MB002")->asString();
    return true;
}

// The tests can check queryDefaultTopRows to see what the screen passed. Without a preset answer
// this returns false and leaves Request unchanged.
bool TSingleTestScreen::RunQueryForm(int DefaultTopRows, TQueryRequest& Request)
{
    queryDefaultTopRows = DefaultTopRows;
    if (!queryAnswer) return false;
    Request = *queryAnswer;
    return true;
}
