/*
 * Fills ExportTexts from the "TdmSingle" language entries of the data module's host and, when
 * brokers exist, adds message dressing. With no host, it returns the defaults.
 */
#include "forms/single/ExportLanguageTexts.h"

#include "data/SingleCD.h"
#include "settings/Brokers.h"

ExportTexts ExportLanguageTexts(const TdmSingle& dm)
{
    ExportTexts texts;
    const TDataModuleHost* host = dm.Host();
    if (!host) return texts;
    // The current value is passed in as the default, so a member keeps its built-in text when the
    // package lacks the key.
    const auto text = [host](const char* key, QString& value) {
        value = host->LanguageText(QStringLiteral("TdmSingle"), QLatin1String(key), value);
    };
    text("sFailedCreateExcell", texts.failedCreateExcel);
    text("sConvertStat", texts.convertStatus);
    text("sCreateDirError", texts.createDirError);
    text("sOpenDoc", texts.openDocument);
    text("sSaveAsError", texts.saveAsError);
    if (const TBrokers* brokers = dm.Brokers())
        texts.dressMessage = [brokers](qx::MessageRequest& request) { brokers->DressMessage(request); };
    return texts;
}
