/*
 * Runs an external Python reader over a worksheet file and turns the JSON it prints into a
 * ReadWorkbook. readWorkbook picks the interpreter and, by the file's suffix, the script. It waits
 * for the process, keeps its standard error as warnings, and treats a crash or a non-zero exit as
 * an error. Only then does it parse standard output, with sheetFrom building each sheet and its
 * cells and styleFrom each cell's look.
 */
#include "XlsReadBack.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

namespace qxtest {

namespace {

// The system's interpreter, where the Debian package installs xlrd, ahead
// of any other python3 on the path.
QString python()
{
    const QString system = QStringLiteral("/usr/bin/python3");
    // If /usr/bin/python3 is absent and no python3 is on the path, the empty program name makes
    // the process fail to start, and readWorkbook reports that through waitForFinished.
    return QFileInfo::exists(system) ? system : QStandardPaths::findExecutable(QStringLiteral("python3"));
}

QString script(const QString& file)
{
    // The suffix test ignores case, so "BOOK.XLSX" also goes to the .xlsx script; every other name
    // goes to the legacy script.
    const bool xlsx = file.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive);
    return qEnvironmentVariable("QX_TEST_SOURCE_DIR") +
           (xlsx ? QStringLiteral("/tests/export/read_xlsx.py") : QStringLiteral("/tests/export/read_xls.py"));
}

ReadStyle styleFrom(const QJsonObject& object)
{
    // Absent keys fall back to empty text, 0 and false, so a cell whose style entry is missing or
    // is not an object gets a default ReadStyle.
    ReadStyle style;
    style.numberFormat = object.value("format").toString();
    style.font = object.value("font").toString();
    style.size = object.value("size").toDouble();
    style.bold = object.value("bold").toBool();
    style.italic = object.value("italic").toBool();
    style.underline = object.value("underline").toBool();
    style.strike = object.value("strike").toBool();
    style.color = object.value("color").toString();
    return style;
}

ReadSheet sheetFrom(const QJsonObject& object)
{
    ReadSheet sheet;
    sheet.name = object.value("name").toString();
    sheet.rows = object.value("rows").toInt();
    sheet.columns = object.value("cols").toInt();
    for (const QJsonValue& entry : object.value("cells").toArray()) {
        // Each cell arrives as an array [row, column, kind, value, style]; for example [3, 2, "n",
        // 7, {}] becomes key (3, 2), number true, value 7.0.
        const QJsonArray cell = entry.toArray();
        ReadCell read;
        read.kind = cell.at(2).toString();
        read.number = read.kind == QLatin1String("n");
        // Only kind "n" gives a double and only "b" a bool; "s", "d" and any other kind keep the
        // value as text, so a date stays a string.
        read.value = read.number                       ? QVariant(cell.at(3).toDouble())
                     : read.kind == QLatin1String("b") ? QVariant(cell.at(3).toBool())
                                                       : QVariant(cell.at(3).toString());
        read.style = styleFrom(cell.at(4).toObject());
        // QHash::insert replaces an existing key, so a repeated (row, column) keeps the last cell
        // read.
        sheet.cells.insert({cell.at(0).toInt(), cell.at(1).toInt()}, read);
    }
    return sheet;
}

}  // namespace

ReadWorkbook readWorkbook(const QString& file)
{
    ReadWorkbook book;
    QProcess reader;
    reader.start(python(), {script(file), file});
    // Allows the reader up to 300000 ms, five minutes; on a timeout or a failed start the book
    // stays not ok and carries Qt's reason.
    if (!reader.waitForFinished(300000)) {
        book.error = QStringLiteral("the reader did not finish: ") + reader.errorString();
        return book;
    }
    // Standard error is read before the exit check so that it serves both as the warnings of a
    // good run and as the message of a failed one.
    book.warnings = QString::fromUtf8(reader.readAllStandardError()).trimmed();
    if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
        book.error = QStringLiteral("reader exit %1: %2").arg(reader.exitCode()).arg(book.warnings);
        return book;
    }
    const QJsonDocument json = QJsonDocument::fromJson(reader.readAllStandardOutput());
    for (const QJsonValue& sheet : json.object().value("sheets").toArray()) book.sheets << sheetFrom(sheet.toObject());
    book.ok = true;
    return book;
}

}  // namespace qxtest
