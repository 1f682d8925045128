// Gives the single-table data module its plain export: the browse set of the
// module's login into the user's export folder under the installation
// folder, with the form's conversion of the texts shown, the combo boxes'
// display texts and the status window.

#include "data/SingleCD.h"
#include "export/PlainExport.h"
#include "export/StatusWindowProgress.h"
#include "settings/Brokers.h"
#include "settings/StagehandINI.h"

namespace {

bool ExportPlainOfDataModule(TdmSingle& dm, qx::ClientDataSet& dataSet, QObject* owner, bool /*flag*/)
{
    PlainExportSettings settings;
    settings.clientPath = TStagehandIniC().ClientPath;
    if (const TBrokers* brokers = dm.Brokers()) {
        settings.userId = brokers->UserID();
        settings.programCode = brokers->ProgramCode();
    }
    settings.convertText = [&dm](const QString& text) { return dm.Host() ? dm.Host()->OutputText(text) : text; };
    settings.displayText = [&dm, &dataSet, owner](const qx::Field& field, const QString& value) {
        QString shown;
        dm.ComboDisplayText(&dataSet, owner, shown, value, field.fieldName());
        return shown;
    };
    StatusWindowProgress status(owner);
    settings.progress = &status;
    return ExportPlain(dataSet, settings);
}

const bool registered = (TdmSingle::SetPlainExporter(ExportPlainOfDataModule), true);

} // namespace
