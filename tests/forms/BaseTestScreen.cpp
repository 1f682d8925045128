/*
 * Builds a small screen on TfrmBase: a page control holding a grid page and two edit pages, whose
 * controls BindControls attaches to a data module's dsMain. DoSave counts each call, posts and
 * applies the main data set, and returns to browse only on success. FormKeyDown sends F12 to
 * DoSave while changing or adding, and passes every other key to the base form.
 */
#include "BaseTestScreen.h"

#include "controls/ExtPage.h"
#include "controls/FDBGrid.h"
#include "data/KnlRadical.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/widgets/DBEdit.h"

#include <QVBoxLayout>

TBaseTestScreen::TBaseTestScreen(QWidget* parent) : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmBaseTest"));
    auto* layout = new QVBoxLayout(ClientArea);
    pcMain = new TExtPageControl(ClientArea);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    layout->addWidget(pcMain);

    auto page = [this](const char* name, const QString& caption) {
        auto* sheet = new TTabSheet(pcMain);
        sheet->setObjectName(QLatin1String(name));
        sheet->SetCaption(caption);
        qx::setOwner(sheet, this);
        return sheet;
    };
    auto edit = [this](TTabSheet* sheet, const char* name, int top) {
        auto* control = new qx::DBEdit(sheet);
        control->setObjectName(QLatin1String(name));
        control->setGeometry(10, top, 160, 22);
        qx::setOwner(control, this);
        return control;
    };
    tbsGrid = page("tbsGrid", QStringLiteral("浏览"));
    tbsHead1 = page("tbsHead1", QStringLiteral("基本资料"));
    tbsHead2 = page("tbsHead2", QStringLiteral("科目设置"));
    gdHead = new TFDBGrid(tbsGrid);
    gdHead->setObjectName(QStringLiteral("gdHead"));
    qx::setOwner(gdHead, this);
    (new QVBoxLayout(tbsGrid))->addWidget(gdHead);
    edMB002 = edit(tbsHead1, "edMB002", 10);
    edMB019 = edit(tbsHead2, "edMB019", 10);
    edMB006 = edit(tbsHead2, "edMB006", 40);
    resize(720, 420);
}

// DataModule must be non-null, and all four controls share its dsMain.
void TBaseTestScreen::BindControls(TdmBase* DataModule)
{
    gdHead->SetDataSource(DataModule->dsMain);
    edMB002->SetDataSource(DataModule->dsMain);
    edMB002->SetDataField(QStringLiteral("MB002"));
    edMB019->SetDataSource(DataModule->dsMain);
    edMB019->SetDataField(QStringLiteral("MB019"));
    edMB006->SetDataSource(DataModule->dsMain);
    edMB006->SetDataField(QStringLiteral("MB006"));
}

bool TBaseTestScreen::DoSave()
{
    // Counting happens before any check, so failed saves and saves with no data set are counted
    // too. saveCounter is optional.
    ++saves;
    if (saveCounter) ++*saveCounter;
    qx::ClientDataSet* ds = MainDataSet();
    if (!ds) return false;
    try {
        // A pending edit or insert is posted first so applyUpdates sees it. A positive result, or
        // any exception, sets saveFailed and leaves the form state unchanged.
        if (ds->state() == qx::dsEdit || ds->state() == qx::dsInsert) ds->post();
        FinalizeFlags(ds, true);
        if (ds->applyUpdates(0) > 0) {
            m_editing.saveFailed = true;
            return false;
        }
    } catch (const std::exception&) {
        m_editing.saveFailed = true;
        return false;
    }
    SetFormState(fsBrowse);
    return true;
}

void TBaseTestScreen::FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)
{
    // Saving is the screen's own key.
    if (Key == Qt::Key_F12 && (FormState() == fsChange || FormState() == fsAdd)) {
        // The key is cleared so the caller treats it as handled.
        Key = 0;
        DoSave();
        return;
    }
    TfrmBase::FormKeyDown(Sender, Key, Shift);
}
