/*
 * Reads the first worksheet of an .xlsx workbook into rows of cell texts, refusing any file it
 * cannot read within the transfer limits. readXlsxSheet checks the file's size, opens the zip
 * through Archive, loads the shared string table, follows workbook.xml and its relationships to
 * the first sheet's part, then walks that sheet's rows and cells in order. Every part is unpacked
 * by Archive::part, which caps its size, and read by parsed, which refuses malformed XML; each
 * failure is raised as an AdminRefusal naming the file and the part.
 */
#include "admin/XlsxSheetReader.h"

#include "admin/AdminCommands.h"

#include <QFile>
#include <QFileInfo>

#include <unzip.h>
#include <pugixml.hpp>

#include <cmath>
#include <optional>

namespace qx::server::admin {

namespace {

// The workbook's zip archive, closed when it goes out of scope.
class Archive {
public:
    // A zip that cannot be opened raises here, so the destructor only ever runs on an open
    // archive.
    Archive(const QString& file, const TransferLimits& limits) : m_file(file), m_limits(limits)
    {
        m_zip = unzOpen64(QFile::encodeName(file).constData());
        if (!m_zip) throw AdminRefusal(QStringLiteral("%1 is not an .xlsx workbook (not a zip archive).").arg(file));
    }
    ~Archive() { unzClose(m_zip); }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    // The part's bytes; empty when there is no such part.
    std::optional<QByteArray> part(const QString& name) const
    {
        // The last argument asks for a case-sensitive name match. A missing part is no error here;
        // requiredPart turns it into a refusal.
        if (unzLocateFile(m_zip, name.toUtf8().constData(), 1) != UNZ_OK) return std::nullopt;
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) broken(name);
        // The size in the zip's directory is checked before unpacking, but it can understate the
        // data, so the loop below also counts bytes as they arrive and stops once past the limit,
        // closing the entry before raising.
        if (qint64(info.uncompressed_size) > m_limits.unpackedPartBytes) tooLarge(name);
        if (unzOpenCurrentFile(m_zip) != UNZ_OK) broken(name);
        QByteArray bytes;
        char buffer[65536];
        int read;
        while ((read = unzReadCurrentFile(m_zip, buffer, sizeof buffer)) > 0) {
            bytes.append(buffer, read);
            if (bytes.size() > m_limits.unpackedPartBytes) {
                unzCloseCurrentFile(m_zip);
                tooLarge(name);
            }
        }
        // A negative read ends the loop as an error, so a part that is cut short is refused rather
        // than returned truncated.
        if (unzCloseCurrentFile(m_zip) != UNZ_OK || read < 0) broken(name);
        return bytes;
    }

    QByteArray requiredPart(const QString& name) const
    {
        const std::optional<QByteArray> bytes = part(name);
        if (!bytes) throw AdminRefusal(QStringLiteral("%1 is not an .xlsx workbook: it has no %2.").arg(m_file, name));
        return *bytes;
    }

private:
    [[noreturn]] void broken(const QString& name) const
    {
        throw AdminRefusal(QStringLiteral("%1: the part %2 cannot be read.").arg(m_file, name));
    }
    [[noreturn]] void tooLarge(const QString& name) const
    {
        throw AdminRefusal(QStringLiteral("%1: the part %2 unpacks to more than %3 bytes.")
                               .arg(m_file, name)
                               .arg(m_limits.unpackedPartBytes));
    }

    QString m_file;
    TransferLimits m_limits;
    unzFile m_zip = nullptr;
};

// Every XML part goes through here, so any malformed part is refused with the file and the part
// named.
pugi::xml_document parsed(const QByteArray& bytes, const QString& file, const QString& part)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(bytes.constData(), size_t(bytes.size())))
        throw AdminRefusal(QStringLiteral("%1: the part %2 is not well-formed XML.").arg(file, part));
    return doc;
}

QString textOf(const pugi::xml_node& node)
{
    return QString::fromUtf8(node.child_value());
}

// The text of a string item: its <t>, or the <t> of each of its runs (not
// the phonetic guides).
QString stringItem(const pugi::xml_node& item)
{
    // A plain item has one <t>; a rich-text item has only <r> runs, whose <t> texts are joined;
    // phonetic <rPh> children are never read.
    if (pugi::xml_node t = item.child("t")) return textOf(t);
    QString text;
    for (const pugi::xml_node& run : item.children("r")) text += textOf(run.child("t"));
    return text;
}

// A workbook without a shared string table gives an empty list; an "s" cell then reads as empty
// text, since QStringList::value returns an empty string past the end.
QStringList sharedStrings(const Archive& archive, const QString& file)
{
    const std::optional<QByteArray> bytes = archive.part(QStringLiteral("xl/sharedStrings.xml"));
    if (!bytes) return {};
    const pugi::xml_document doc = parsed(*bytes, file, QStringLiteral("xl/sharedStrings.xml"));
    QStringList strings;
    for (const pugi::xml_node& item : doc.child("sst").children("si")) strings << stringItem(item);
    return strings;
}

// The part of the workbook's first sheet, by the workbook's relationships.
QString firstSheetPart(const Archive& archive, const QString& file)
{
    // The first <sheet> in workbook order is taken; its r:id is matched against the relationships.
    // A relative Target sits under xl/, so "worksheets/sheet1.xml" becomes
    // "xl/worksheets/sheet1.xml", while "/xl/worksheets/sheet1.xml" only loses its slash.
    const pugi::xml_document workbook =
        parsed(archive.requiredPart(QStringLiteral("xl/workbook.xml")), file, QStringLiteral("xl/workbook.xml"));
    const pugi::xml_node sheet = workbook.child("workbook").child("sheets").child("sheet");
    if (!sheet) throw AdminRefusal(QStringLiteral("%1 has no worksheet.").arg(file));
    const char* id = sheet.attribute("r:id").value();
    const pugi::xml_document rels = parsed(archive.requiredPart(QStringLiteral("xl/_rels/workbook.xml.rels")), file,
                                           QStringLiteral("xl/_rels/workbook.xml.rels"));
    for (const pugi::xml_node& rel : rels.child("Relationships").children("Relationship")) {
        if (QString::fromUtf8(rel.attribute("Id").value()) != QString::fromUtf8(id)) continue;
        const QString target = QString::fromUtf8(rel.attribute("Target").value());
        return target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
    }
    throw AdminRefusal(QStringLiteral("%1: the first worksheet's part is not named.").arg(file));
}

// "C12" -> 2 (columns from 0); -1 when the reference has no letters.
int columnOf(const QString& reference)
{
    // Letters are read base 26 with A as 1: "C12" gives 3 - 1 = 2, "AB3" gives 1*26 + 2 - 1 = 27.
    // Only upper-case ASCII letters count, and a fourth letter gives -1, which keeps the value far
    // below int overflow.
    int column = 0;
    int letters = 0;
    for (const QChar c : reference) {
        if (c < u'A' || c > u'Z') break;
        column = column * 26 + (c.unicode() - 'A' + 1);
        if (++letters > 3) return -1;
    }
    return letters == 0 ? -1 : column - 1;
}

// Whole numbers under 1e15 in size are written without a decimal point ("12.0" gives "12"); any
// other number gets 15 significant digits ("1E+20" gives "1e+20"); text that is not a number is
// returned as stored.
QString numberText(const QString& stored)
{
    bool ok = false;
    const double d = stored.toDouble(&ok);
    if (!ok) return stored;
    if (d == std::floor(d) && std::fabs(d) < 1e15) return QString::number(qint64(d));
    return QString::number(d, 'g', 15);
}

QString cellText(const pugi::xml_node& cell, const QStringList& shared)
{
    // "s" indexes the shared strings, "inlineStr" reads the inline <is>, "str" and "e" (formula
    // text and error) are kept as stored, "b" gives 1 only for "1" and 0 otherwise, and any other
    // cell is read as a number.
    const QString type = QString::fromUtf8(cell.attribute("t").value());
    const QString value = textOf(cell.child("v"));
    if (type == QLatin1String("s")) return shared.value(value.toInt());
    if (type == QLatin1String("inlineStr")) return stringItem(cell.child("is"));
    if (type == QLatin1String("str") || type == QLatin1String("e")) return value;
    if (type == QLatin1String("b")) return value == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
    return value.isEmpty() ? QString() : numberText(value);
}

}  // namespace

QList<QStringList> readXlsxSheet(const QString& file, const TransferLimits& limits)
{
    // The file's size is checked before the zip is opened, so nothing of an oversized file is
    // read.
    if (QFileInfo(file).size() > limits.fileBytes)
        throw AdminRefusal(QStringLiteral("%1 is larger than %2 bytes.").arg(file).arg(limits.fileBytes));
    const Archive archive(file, limits);
    const QStringList shared = sharedStrings(archive, file);
    const QString sheetPart = firstSheetPart(archive, file);
    const pugi::xml_document sheet = parsed(archive.requiredPart(sheetPart), file, sheetPart);
    QList<QStringList> rows;
    for (const pugi::xml_node& row : sheet.child("worksheet").child("sheetData").children("row")) {
        // A row without an r attribute is taken as the next one. Each number must exceed the last
        // and may reach limits.rows + 1, the extra row being the header. Gaps become empty rows,
        // so rows[i] is always row i + 1: with two rows read, r="5" appends empty rows 3 and 4
        // before row 5.
        const int number = row.attribute("r").as_int(int(rows.size()) + 1);
        if (number < int(rows.size()) + 1 || number > limits.rows + 1)
            throw AdminRefusal(QStringLiteral("%1: row %2 is out of order or past the %3 rows an import takes.")
                                   .arg(file)
                                   .arg(number)
                                   .arg(limits.rows));
        while (rows.size() < number) rows << QStringList();
        QStringList& cells = rows.last();
        for (const pugi::xml_node& cell : row.children("c")) {
            const QString reference = QString::fromUtf8(cell.attribute("r").value());
            // A cell without a reference takes the next column. A column behind one already
            // filled, or one that columnOf cannot read, is refused, so each column appears once,
            // left to right; skipped columns become empty texts, so cells A1 and C1 give ["a", "",
            // "c"].
            const int column = reference.isEmpty() ? int(cells.size()) : columnOf(reference);
            if (column >= limits.columns)
                throw AdminRefusal(QStringLiteral("%1: the cell %2 of row %3 is past the %4 columns an import takes.")
                                       .arg(file, reference)
                                       .arg(number)
                                       .arg(limits.columns));
            if (column < 0 || column < cells.size())
                throw AdminRefusal(
                    QStringLiteral("%1: the cell %2 of row %3 is out of order.").arg(file, reference).arg(number));
            while (cells.size() < column) cells << QString();
            cells << cellText(cell, shared);
        }
    }
    return rows;
}

}  // namespace qx::server::admin
