/*
 * Registers the single-table data module's plain exporter. It fills PlainExportSettings from the
 * client path, the brokers' user and program code, the language texts, the host's text conversion
 * and the combo boxes' shown texts, then runs ExportPlain with a status window as progress.
 */
#include "forms/single/PlainExportInstall.h"

#include "data/SingleCD.h"
#include "export/PlainExport.h"
#include "forms/dialogs/StatusWindowProgress.h"
#include "forms/single/ExportLanguageTexts.h"
#include "settings/Brokers.h"
#include "settings/StagehandINI.h"

namespace {

bool ExportPlainOfDataModule(TdmSingle& dm, qx::ClientDataSet& dataSet, QObject* owner, bool /*flag*/)
{
    PlainExportSettings settings;
    settings.clientPath = TStagehandIniC::Current().ClientPath;
    // Without brokers, the user and program code keep their default values.
    if (const TBrokers* brokers = dm.Brokers()) {
        settings.userId = brokers->UserID();
        settings.programCode = brokers->ProgramCode();
    }
    settings.texts = ExportLanguageTexts(dm);
    // With no host, texts pass through unchanged.
    settings.convertText = [&dm](const QString& text) { return dm.Host() ? dm.Host()->OutputText(text) : text; };
    settings.displayText = [&dm, &dataSet, owner](const qx::Field& field, const QString& value) {
        QString shown;
        dm.ComboDisplayText(&dataSet, owner, shown, value, field.fieldName());
        return shown;
    };
    // The status window lives only for this call, so settings.progress must not outlive it.
    StatusWindowProgress status(owner);
    settings.progress = &status;
    return ExportPlain(dataSet, settings);
}

}  // namespace

void InstallPlainExport()
{
    // A function-local static is initialised once, so repeated calls register the exporter only
    // once.
    static const bool installed = (TdmSingle::SetPlainExporter(ExportPlainOfDataModule), true);
    (void)installed;
}
