/*
 * Writes a dataset's visible fields into a new workbook through TOLEExcel, one spreadsheet row per
 * record. ExportFormatted starts the application and the workbook and makes sure of the export
 * folder. writeRecords then holds a WritingSession for the time of the reading, while SheetWriter
 * picks each column's CellKind once and writes every record with it, starting a further labelled
 * sheet when one fills. The workbook is saved only after every record is written, and then the
 * person chooses whether to see the application. An abort passes out unchanged; other failures end
 * in a message box.
 */
#include "export/FormattedExport.h"

#include "export/PlainExportFile.h"
#include "platform/core/Abort.h"
#include "platform/core/Exception.h"
#include "platform/core/Presenter.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QDir>

namespace {

const int kRed = 255;  // 0xBBGGRR

// How each column's cells are written, decided once per export.
// StoredText: a text without a display handler, shown as it is stored.
enum class CellKind { StoredText, Text, Integer, Number, NumberText, YesNo, Date, Empty };

// Chooses from the field's data type and the formatted setting; a type not listed gets Empty, so
// its cells stay blank. Unformatted floats become NumberText and are written as their display text
// rather than as numbers.
CellKind kindOf(const qx::Field& field, bool formatted)
{
    switch (field.dataType()) {
    case qx::FieldType::String:
    case qx::FieldType::Memo: return field.onGetText() ? CellKind::Text : CellKind::StoredText;
    case qx::FieldType::Integer:
    case qx::FieldType::LargeInt: return CellKind::Integer;
    case qx::FieldType::Boolean: return CellKind::YesNo;
    case qx::FieldType::DateTime: return CellKind::Date;
    case qx::FieldType::Float:
        // A percentage shows its own text ("12.50%"), not a bare fraction.
        if (field.editMask().contains(u'%')) return CellKind::Text;
        return formatted ? CellKind::Number : CellKind::NumberText;
    }
    return CellKind::Empty;
}

// Keeps, for each visible column, its field, kind and group decimals in three lists indexed alike,
// so writeRecord expects its values in the order of fields().
class SheetWriter {
public:
    SheetWriter(TOLEExcel& excel, qx::ClientDataSet& dataSet, const FormattedExportSettings& settings)
        : m_excel(excel), m_settings(settings)
    {
        for (qx::Field* field : dataSet.fields())
            if (field->isVisible()) {
                m_fields << field;
                m_kinds << kindOf(*field, settings.formatted);
                // -1 marks unknown decimals, also when no groupDecimals is set; writeCell then
                // writes the number with no pattern.
                m_decimals << (settings.groupDecimals ? settings.groupDecimals(*field) : -1);
            }
        writeLabels();
    }

    const QList<qx::Field*>& fields() const { return m_fields; }

    void writeRecord(const qx::VariantList& values)
    {
        // m_row is the last row written and the labels take row 1, so a sheet holds rowsPerSheet
        // rows with its labels. With 3, records go to rows 2 and 3, and the next record opens
        // sheet "code (2)" and lands on its row 2.
        if (m_row == m_settings.rowsPerSheet) {
            m_excel.AddSheet(QStringLiteral("%1 (%2)").arg(m_settings.programCode).arg(++m_sheet));
            writeLabels();
        }
        ++m_row;
        for (int column = 0; column < m_fields.size(); ++column) {
            try {
                writeCell(column, values.at(column));
            } catch (const qx::EAbort&) {
                throw;
            } catch (const std::exception&) {
                // One cell that cannot be written does not stop the export.
                TExcelFont red = m_settings.font;
                red.color = kRed;
                m_excel.WriteText(m_row, column + 1, &red, true, QStringLiteral("Error!"));
            }
        }
    }

private:
    void writeLabels()
    {
        m_row = 1;
        TExcelFont bold = m_settings.font;
        bold.bold = true;
        for (int column = 0; column < m_fields.size(); ++column)
            m_excel.WriteText(1, column + 1, &bold, true, m_fields[column]->displayLabel());
    }

    void writeCell(int column, const qx::Variant& value)
    {
        const int col = column + 1;
        const qx::Field& field = *m_fields.at(column);
        const TExcelFont* font = &m_settings.font;
        switch (m_kinds.at(column)) {
        case CellKind::Empty: return;
        case CellKind::Integer:
            if (!value.isEmptyOrNull()) m_excel.WriteInteger(m_row, col, true, value.toInt64());
            return;
        case CellKind::Number:
            if (value.isEmptyOrNull()) return;
            // The decimals are set on the workbook object before each cell because NumberFormat is
            // built from them; a -1 writes with SetFormat false, so no pattern is given.
            m_excel.SetDecimals(std::max(0, m_decimals.at(column)));
            m_excel.WriteFloat(m_row, col, font, m_decimals.at(column) >= 0, value.toDouble());
            return;
        case CellKind::YesNo:
            m_excel.WriteText(m_row, col, font, true,
                              !value.isEmptyOrNull() && value.toBool() ? QStringLiteral("Y") : QStringLiteral("N"));
            return;
        case CellKind::Date:
            if (!value.isEmptyOrNull()) m_excel.WriteDate(m_row, col, font, value.toDate());
            return;
        case CellKind::StoredText:
        case CellKind::NumberText:
        case CellKind::Text: {
            // Kinds other than StoredText take the field's display text, which reads the row that
            // the RowScope in writeRecords makes current; StoredText uses the value read, and an
            // empty text for null.
            QString text = m_kinds.at(column) != CellKind::StoredText ? field.displayText()
                           : value.isEmptyOrNull()                    ? QString()
                                                                      : value.toString();
            if (m_settings.displayText) text = m_settings.displayText(field, text);
            if (!text.isEmpty()) m_excel.WriteText(m_row, col, font, true, text);
            return;
        }
        }
    }

    TOLEExcel& m_excel;
    const FormattedExportSettings& m_settings;
    QList<qx::Field*> m_fields;
    QList<CellKind> m_kinds;
    QList<int> m_decimals;
    int m_row = 0;
    // The number of the last sheet, so the first added sheet is named with 2.
    int m_sheet = 1;
};

// The status window and the dataset's disabled controls for the time of the
// writing, restored on every way out; the records are read where they lie.
class WritingSession {
public:
    WritingSession(qx::ClientDataSet& dataSet, const FormattedExportSettings& settings)
        : m_dataSet(dataSet), m_progress(settings.progress)
    {
        m_dataSet.disableControls();
        // The range stays 0 to 0 until fetchAll gives the record count; writeRecords then shows
        // the status again with it.
        if (m_progress) m_progress->ShowStatus(settings.texts.convertStatus, 0, 0);
    }
    ~WritingSession()
    {
        m_dataSet.enableControls();
        if (m_progress) m_progress->CloseStatus();
    }
    WritingSession(const WritingSession&) = delete;
    WritingSession& operator=(const WritingSession&) = delete;

private:
    qx::ClientDataSet& m_dataSet;
    ExportProgress* m_progress;
};

void writeRecords(TOLEExcel& excel, qx::ClientDataSet& dataSet, const FormattedExportSettings& settings)
{
    WritingSession session(dataSet, settings);
    // Every record is fetched first, so recordCount and rowCount cover the whole set before the
    // progress range and the loop use them.
    dataSet.fetchAll();
    if (settings.progress) settings.progress->ShowStatus(settings.texts.convertStatus, 0, dataSet.recordCount());
    SheetWriter sheet(excel, dataSet, settings);
    // A row being inserted is left out of the workbook.
    const int pendingRow = dataSet.state() == qx::dsInsert ? dataSet.currentRow() : -1;
    const qx::ClientDataSet::RowReader reader(dataSet, sheet.fields());
    // The workbook holds a record's texts until the next record's first cell
    // is written: records are read into two lists in turn, so that a list
    // is read into again only when its texts are free and the reader can
    // reuse their buffers.
    qx::VariantList values[2];
    int turn = 0;
    for (int row = 0; row < dataSet.rowCount(); ++row) {
        if (row == pendingRow) continue;
        qx::ClientDataSet::RowScope scope(dataSet, row);
        // turn flips before use, so the first record goes to values[1], the second to values[0],
        // and so on.
        qx::VariantList& record = values[turn ^= 1];
        reader.read(row, record);
        sheet.writeRecord(record);
        if (settings.progress) settings.progress->StepStatus();
    }
}

void showError(const ExportTexts& texts, const QString& text)
{
    texts.show(text, qx::DialogKind::Error, qx::mbOK);
}

QString workbookName(const FormattedExportSettings& settings)
{
    // An invalid moment means the current time. A name ending ".xls" gets an "x" and becomes
    // ".xlsx"; any other name is kept.
    const QDateTime moment = settings.moment.isValid() ? settings.moment : QDateTime::currentDateTime();
    QString name = ExportFileName(settings.programCode, moment);
    return name.endsWith(QLatin1String(".xls")) ? name + QLatin1Char('x') : name;
}

}  // namespace

bool ExportFormatted(qx::ClientDataSet& dataSet, const FormattedExportSettings& settings, QString* writtenFile)
{
    // A closed or empty dataset is nothing to export and counts as success.
    if (!dataSet.isActive() || dataSet.isEmpty()) return true;

    TOLEExcel excel;
    if (!settings.uiCodePage.isEmpty()) excel.UICodePage = settings.uiCodePage;
    try {
        // A failure while starting the application or the workbook is reported and still returns
        // true; the TOLEExcel destructor lets the application go.
        excel.Connect(true);
        excel.SetVisible(false);
        excel.NewWorkbook();
        excel.SetSheetName(settings.programCode.isEmpty() ? QStringLiteral("Sheet1") : settings.programCode);
    } catch (const std::exception&) {
        showError(settings.texts, settings.texts.failedCreateExcel);
        return true;
    }

    // The folder is checked only after the application is running, so a failure here also lets it
    // go through the destructor before false is returned.
    const QString folder = ExportFolder(settings.clientPath, settings.userId);
    if (!EnsureExportFolder(folder)) {
        showError(settings.texts, ExportTexts::filled(settings.texts.createDirError, QDir::toNativeSeparators(folder)));
        return false;
    }
    const QString file = folder + QLatin1Char('/') + workbookName(settings);
    try {
        writeRecords(excel, dataSet, settings);
    } catch (const qx::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        showError(settings.texts, qx::exceptionText(e));
        return false;
    }
    try {
        // SaveAs gets native separators, while the path stored in writtenFile keeps the forward
        // slash it was built with.
        excel.SaveAs(QDir::toNativeSeparators(file));
    } catch (const std::exception& e) {
        showError(settings.texts, ExportTexts::filled(settings.texts.saveAsError, QDir::toNativeSeparators(file)) +
                                      QStringLiteral("\n") + qx::exceptionText(e));
        return false;
    }
    if (writtenFile) *writtenFile = file;
    const QString question = ExportTexts::filled(settings.texts.openDocument, QDir::toNativeSeparators(file));
    // Yes makes the application visible with the workbook; any other answer disconnects it at
    // once.
    if (settings.texts.show(question, qx::DialogKind::Confirmation, qx::mbYes | qx::mbNo) == qx::mrYes)
        excel.SetVisible(true);
    else
        excel.Connect(false);
    return true;
}
