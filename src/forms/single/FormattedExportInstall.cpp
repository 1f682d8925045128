/*
 * Registers with TdmSingle an exporter that builds FormattedExportSettings from the ini file, the
 * brokers, the language texts and the owner's font. It also adds callbacks for combo display text
 * and group decimals. It then runs ExportFormatted while showing progress in a status window.
 */
#include "forms/single/FormattedExportInstall.h"

#include "data/SingleCD.h"
#include "export/FormattedExport.h"
#include "forms/dialogs/StatusWindowProgress.h"
#include "forms/single/ExportLanguageTexts.h"
#include "platform/dataset/Field.h"
#include "settings/Brokers.h"
#include "settings/StagehandINI.h"

#include <QApplication>
#include <QWidget>

namespace {

// GroupDecimals answers this when the field is in no decimal group.
const int kNoGroup = 7;

TExcelFont fontOf(const QObject* owner)
{
    const auto* widget = qobject_cast<const QWidget*>(owner);
    const QFont font = widget ? widget->font() : QApplication::font();
    TExcelFont cellFont;
    cellFont.name = font.family();
    // A font sized in pixels reports no positive point size, so 9 points is used instead.
    cellFont.size = font.pointSize() > 0 ? font.pointSize() : 9;
    return cellFont;
}

bool ExportFormattedOfDataModule(TdmSingle& dm, qx::ClientDataSet& dataSet, QObject* owner, bool formatted)
{
    FormattedExportSettings settings;
    settings.clientPath = TStagehandIniC::Current().ClientPath;
    settings.uiCodePage = TStagehandIniC::Current().UICodePage;
    if (const TBrokers* brokers = dm.Brokers()) {
        settings.userId = brokers->UserID();
        settings.programCode = brokers->ProgramCode();
    }
    settings.formatted = formatted;
    settings.texts = ExportLanguageTexts(dm);
    settings.font = fontOf(owner);
    // The lambdas capture this call's arguments by reference, so they can be used only while this
    // call is still running.
    settings.displayText = [&dm, &dataSet, owner](const qx::Field& field, const QString& value) {
        QString shown;
        dm.ComboDisplayText(&dataSet, owner, shown, value, field.fieldName());
        return shown;
    };
    settings.groupDecimals = [&dm](const qx::Field& field) {
        const int decimals = dm.GroupDecimals(field.fieldName(), kNoGroup);
        // A field outside any decimal group is reported as -1 rather than kNoGroup.
        return decimals == kNoGroup ? -1 : decimals;
    };
    // The status window lives on the stack until ExportFormatted returns; settings.progress points
    // at it.
    StatusWindowProgress status(owner);
    settings.progress = &status;
    return ExportFormatted(dataSet, settings);
}

}  // namespace

void InstallFormattedExport()
{
    // A function-local static with the comma operator makes sure the exporter is registered only
    // on the first call.
    static const bool installed = (TdmSingle::SetFormattedExporter(ExportFormattedOfDataModule), true);
    (void)installed;
}
