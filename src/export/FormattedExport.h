#pragma once
// The formatted export of a browse set ("data to Excel with formats"): the
// visible fields through the spreadsheet application into a new workbook
// under the user's export folder, numbers as numbers with their decimals,
// dates as dates, coded texts as the texts shown. Afterwards the person is
// asked whether to open the workbook.
//
// The file is an Office Open XML workbook, so its name ends in ".xlsx". A
// sheet holds 1,048,576 rows with its label row; a larger set continues on
// further sheets, each starting with the labels again.

#include "export/ExportProgress.h"
#include "export/ExportTexts.h"
#include "export/OleExcel.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace qx {
class ClientDataSet;
class Field;
}  // namespace qx

using FormattedExportTexts = ExportTexts;

struct FormattedExportSettings {
    QString clientPath;
    QString userId;
    QString programCode;
    QString uiCodePage;     // the client configuration's; empty keeps "936"
    QDateTime moment;       // names the file; invalid means now
    bool formatted = true;  // numbers with their group decimals
    FormattedExportTexts texts;
    TExcelFont font;  // the font of every cell
    // Maps a field's display text to what the person sees (combo box texts).
    std::function<QString(const qx::Field& field, const QString& text)> displayText;
    // The decimals of a number field's group, or -1 when none is known.
    std::function<int(const qx::Field& field)> groupDecimals;
    ExportProgress* progress = nullptr;
    int rowsPerSheet = 1048576;  // lowered by tests
};

// Writes the visible fields of the dataset's records. Nothing happens for a
// closed or empty dataset, nor when the application cannot be started (the
// person is told); false when the folder or the file cannot be written,
// after a message naming it, and no file is left then. The file written is
// returned in `writtenFile` when given.
bool ExportFormatted(qx::ClientDataSet& dataSet, const FormattedExportSettings& settings,
                     QString* writtenFile = nullptr);
