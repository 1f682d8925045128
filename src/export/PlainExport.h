#pragma once
// The plain export of a browse set ("data to Excel without formats"): the
// visible fields as a legacy worksheet file under the user's export folder,
// written directly, no spreadsheet application needed. Afterwards the person
// is asked whether to open the file.
//
// Row 0 holds the display labels; every record follows on its own row.
// Integer and float fields become number cells (a null value leaves the
// cell blank rather than claiming 0), Boolean fields "Y" or "N", every other
// field its display text. A sheet holds at most 65,536 rows: a larger set
// continues on further sheets, each starting with the labels again, so no
// record is dropped.

#include "export/ExportProgress.h"
#include "export/ExportTexts.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace qx {
class ClientDataSet;
class Field;
}  // namespace qx

struct PlainExportSettings {
    QString clientPath;  // the host's client path
    QString userId;
    QString programCode;
    QDateTime moment;  // names the file; invalid means now
    // The form's interface conversion of the texts shown; none leaves them.
    std::function<QString(const QString&)> convertText;
    // Maps a field's display text to what the person sees (the combo box
    // item text of coded fields); none leaves it.
    std::function<QString(const qx::Field& field, const QString& text)> displayText;
    ExportProgress* progress = nullptr;  // the status window, if any
    ExportTexts texts;                   // in the interface language
};

// The status text while the export runs, as designed.
QString PlainExportStatusText();

// Writes the visible fields of the dataset's records. Nothing happens for a
// closed or empty dataset (true). False when the folder or the file cannot
// be made or written, after a message naming it; no partial file is left.
// The file written is returned in `writtenFile` when given.
bool ExportPlain(qx::ClientDataSet& dataSet, const PlainExportSettings& settings, QString* writtenFile = nullptr);
