/*
 * Writes a dataset's visible fields through TXLSExport into a worksheet file under the export
 * folder. ExportPlain makes sure of the folder, names the file and opens the stream. writeRecords
 * then holds an ExportSession while PlainExportSheet writes each record, read where it lies. The
 * page is stored and the stream closed only after the last record. On an abort or any other
 * failure the stream is discarded before the abort passes on or the message shows; a finished file
 * is offered for opening.
 */
#include "export/PlainExport.h"

#include "export/PlainExportFile.h"
#include "export/PlainExportSheet.h"
#include "export/XLSExport.h"
#include "platform/core/Abort.h"
#include "platform/core/Exception.h"
#include "platform/core/Presenter.h"
#include "platform/dataset/ClientDataSet.h"

#include <QDir>

namespace {

// Only exception texts pass through the form's conversion; the designed texts go out unchanged.
QString converted(const PlainExportSettings& settings, const QString& text)
{
    return settings.convertText ? settings.convertText(text) : text;
}

void showError(const ExportTexts& texts, const QString& text)
{
    texts.show(text, qx::DialogKind::Error, qx::mbOK);
}

QList<qx::Field*> visibleFields(const qx::ClientDataSet& dataSet)
{
    // Keeps the dataset's field order, which becomes the column order of the sheet.
    QList<qx::Field*> fields;
    for (qx::Field* field : dataSet.fields())
        if (field->isVisible()) fields << field;
    return fields;
}

// The status window and the dataset's disabled controls for the time of the
// export, restored on every way out. The records are read where they lie
// (the cursor never moves), so there is no bookmark to return to, no scroll
// event fires and a record being edited stays as it is.
class ExportSession {
public:
    ExportSession(qx::ClientDataSet& dataSet, ExportProgress* progress, const QString& status)
        : m_dataSet(dataSet), m_progress(progress)
    {
        m_dataSet.disableControls();
        if (m_progress) m_progress->ShowStatus(status, 0, 0);
    }
    ~ExportSession()
    {
        m_dataSet.enableControls();
        if (m_progress) m_progress->CloseStatus();
    }
    ExportSession(const ExportSession&) = delete;
    ExportSession& operator=(const ExportSession&) = delete;

private:
    qx::ClientDataSet& m_dataSet;
    ExportProgress* m_progress;
};

void writeRecords(qx::ClientDataSet& dataSet, TXLSExport& xls, const PlainExportSettings& settings)
{
    ExportSession session(dataSet, settings.progress, settings.texts.convertStatus);
    dataSet.fetchAll();
    // Shown again with the record count now that fetchAll has loaded every record; the session
    // first showed it with an empty range.
    if (settings.progress) settings.progress->ShowStatus(settings.texts.convertStatus, 0, dataSet.recordCount());

    PlainExportSheet sheet(xls, visibleFields(dataSet), settings.displayText);
    // A new record still being entered is not part of the browse set.
    const int pendingRow = dataSet.state() == qx::dsInsert ? dataSet.currentRow() : -1;
    const qx::ClientDataSet::RowReader reader(dataSet, sheet.Fields());
    // One record view is reused for every row and refilled by readView.
    qx::RecordView values;
    for (int row = 0; row < dataSet.rowCount(); ++row) {
        if (row == pendingRow) continue;
        // Display texts and text handlers read the fields of this row too.
        qx::ClientDataSet::RowScope scope(dataSet, row);
        reader.readView(row, values);
        sheet.WriteRecord(values);
        if (settings.progress) settings.progress->StepStatus();
    }
}

void offerToOpen(const PlainExportSettings& settings, const QString& file)
{
    const QString question = ExportTexts::filled(settings.texts.openDocument, QDir::toNativeSeparators(file));
    const int answer = settings.texts.show(question, qx::DialogKind::Confirmation, qx::mbYes | qx::mbNo);
    // Yes hands the file to the shell's open action; any other answer does nothing.
    if (answer == qx::mrYes) qx::presenter().shellExecute(QStringLiteral("open"), file);
}

}  // namespace

QString PlainExportStatusText()
{
    // Uses a default-constructed ExportTexts, so the text is the designed one rather than a
    // translated one.
    return ExportTexts().convertStatus;
}

bool ExportPlain(qx::ClientDataSet& dataSet, const PlainExportSettings& settings, QString* writtenFile)
{
    if (!dataSet.isActive() || dataSet.isEmpty()) return true;

    const QString folder = ExportFolder(settings.clientPath, settings.userId);
    if (!EnsureExportFolder(folder)) {
        showError(settings.texts, ExportTexts::filled(settings.texts.createDirError, QDir::toNativeSeparators(folder)));
        return false;
    }
    // An invalid moment means the current time.
    const QDateTime moment = settings.moment.isValid() ? settings.moment : QDateTime::currentDateTime();
    const QString file = folder + QLatin1Char('/') + ExportFileName(settings.programCode, moment);

    TXLSExport xls;
    try {
        // A stream that cannot be created is reported with the file name, not with the error's own
        // text.
        xls.CreateStream(file);
    } catch (const qx::XlsError&) {
        showError(settings.texts, ExportTexts::filled(settings.texts.saveAsError, QDir::toNativeSeparators(file)));
        return false;
    }
    try {
        writeRecords(dataSet, xls, settings);
        // The page is stored before the stream is closed; both calls are inside the try, so a
        // failure in either also discards the stream.
        xls.StorePage();
        xls.CloseStream();
    } catch (const qx::EAbort&) {
        xls.DiscardStream();
        throw;
    } catch (const std::exception& e) {
        xls.DiscardStream();
        showError(settings.texts, converted(settings, qx::exceptionText(e)));
        return false;
    }
    if (writtenFile) *writtenFile = file;
    offerToOpen(settings, file);
    return true;
}
