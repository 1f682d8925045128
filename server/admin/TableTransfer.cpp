/*
 * Imports a CSV or XLSX file into one of three master-data tables for one company, and exports a
 * company's rows of those tables to a new file. fileRows reads the file, and headerColumns matches
 * the first row to the schema. checkedRow converts each row, then checkedFile refuses keys
 * repeated in the file or already stored. checkReferences and, for KPVMB, checkVoucherSettingTypes
 * test values against other tables. Rows are inserted, all in one transaction, only when no row is
 * refused and the call is not a dry run. Export selects the columns that are neither audit nor
 * secret, ordered by key, and writes them through QSaveFile or XlsxWorkbook.
 */
#include "admin/TableTransfer.h"

#include "admin/AdminCommands.h"
#include "admin/AdminWrites.h"
#include "admin/CsvText.h"
#include "admin/XlsxSheetReader.h"
#include "core/ValueCodec.h"
#include "platform/worksheet/XlsxWorkbook.h"
#include "schema/Migrations.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>

namespace qx::server::admin {

namespace {

// A column whose values must name a row of another table of the company:
// the voucher settings' document types and accounts, an account's parent.
struct Reference {
    const char* table;
    const char* column;
    const char* target;
    const char* targetColumn;
};

// Each entry means that a non-empty value of table.column must be a targetColumn value of target
// within the same company. ACTMA.MA006 points back into ACTMA, so rows of the file being imported
// count as targets too.
const Reference kReferences[] = {
    {"KPVMB", "MB002", "CMSMQ", "MQ001"}, {"KPVMB", "MB003", "CMSMQ", "MQ001"}, {"KPVMB", "MB006", "ACTMA", "MA001"},
    {"KPVMB", "MB007", "ACTMA", "MA001"}, {"KPVMB", "MB008", "ACTMA", "MA001"}, {"KPVMB", "MB009", "ACTMA", "MA001"},
    {"KPVMB", "MB012", "ACTMA", "MA001"}, {"ACTMA", "MA006", "ACTMA", "MA001"},
};

enum class Format { Csv, Xlsx };

// The suffix is compared in lower case, so "a.CSV" is CSV, while "a.txt" or a name without a
// suffix is refused.
Format formatOf(const QString& file)
{
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix == QLatin1String("csv")) return Format::Csv;
    if (suffix == QLatin1String("xlsx")) return Format::Xlsx;
    throw AdminRefusal(QStringLiteral("%1: the file must end in .csv or .xlsx.").arg(file));
}

const TableDef& importable(const QString& name)
{
    // The name is upper-cased, so "actma" is accepted and looked up as ACTMA.
    const QString table = name.toUpper();
    if (!importableTables().contains(table))
        throw AdminRefusal(QStringLiteral("%1 is not a table of master data; import and export take %2.")
                               .arg(name, importableTables().join(", ")));
    return *currentSchema().table(table);
}

QList<QStringList> csvRows(const QString& file, const TransferLimits& limits)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw AdminRefusal(QStringLiteral("%1 cannot be read: %2").arg(file, in.errorString()));
    // The size limit is tested before the whole file is read into memory.
    if (in.size() > limits.fileBytes)
        throw AdminRefusal(QStringLiteral("%1 is larger than %2 bytes.").arg(file).arg(limits.fileBytes));
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(in.readAll());
    // The decoder's error flag is read only after decoding everything, so any invalid byte
    // sequence anywhere refuses the file.
    if (utf8.hasError()) throw AdminRefusal(QStringLiteral("%1 is not UTF-8 text.").arg(file));
    return parseCsv(text, limits);
}

QList<QStringList> fileRows(const QString& file, const TransferLimits& limits)
{
    if (!QFileInfo(file).isFile()) throw AdminRefusal(QStringLiteral("No such file: %1").arg(file));
    QList<QStringList> rows = formatOf(file) == Format::Csv ? csvRows(file, limits) : readXlsxSheet(file, limits);
    // The limit counts data rows, with the header added, and blank rows count here although the
    // import skips them later: with a limit of 1000, a file of 1001 rows passes and 1002 fails.
    if (rows.size() > limits.rows + 1)
        throw AdminRefusal(QStringLiteral("%1 has %2 rows; an import takes at most %3 besides the header.")
                               .arg(file)
                               .arg(rows.size())
                               .arg(limits.rows));
    return rows;
}

// The table's columns the header names, in its order.
QList<const ColumnDef*> headerColumns(const TableDef& table, const QStringList& header)
{
    QList<const ColumnDef*> columns;
    for (const QString& cell : header) {
        // Header cells are trimmed, so " MA001 " names MA001.
        const QString name = cell.trimmed();
        const ColumnDef* column = table.column(name);
        if (!column || column->secret)
            throw AdminRefusal(QStringLiteral("row 1: %1 is not a column of %2.").arg(name, table.name));
        if (isAuditColumn(name))
            throw AdminRefusal(QStringLiteral("row 1: %1 is set by the import, not by the file.").arg(column->name));
        if (columns.contains(column))
            throw AdminRefusal(QStringLiteral("row 1: the column %1 is named twice.").arg(column->name));
        columns << column;
    }
    // Every key column that is not an audit column must appear in the header, or no row could be
    // keyed.
    for (const QString& key : table.primaryKey)
        if (!isAuditColumn(key) && !columns.contains(table.column(key)))
            throw AdminRefusal(QStringLiteral("row 1: the key column %1 is missing.").arg(key));
    return columns;
}

// Joins each row's values with QChar(0x1F) into one string, the same joining checkedRow uses for
// keys, so composite keys compare as single strings.
QSet<QString> companyValues(Database& db, const QString& company, const QString& table, const QStringList& columns)
{
    QStringList quoted;
    for (const QString& c : columns) quoted << quoteIdentifier(c);
    QSet<QString> values;
    for (const QVariantList& row :
         db.selectRows(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                           .arg(quoted.join(", "), quoteIdentifier(table), quoteIdentifier("COMPANY")),
                       {company})) {
        QStringList parts;
        for (const QVariant& v : row) parts << v.toString();
        values.insert(parts.join(QChar(0x1F)));
    }
    return values;
}

// The primary key without its audit columns, in key order; this is the key a file row must supply.
QStringList keyColumns(const TableDef& table)
{
    QStringList keys;
    for (const QString& key : table.primaryKey)
        if (!isAuditColumn(key)) keys << key;
    return keys;
}

// One row of the file, checked: its values by column name, or why not.
struct CheckedRow {
    int number = 0;  // the row's number in the file, the header being 1
    QHash<QString, QVariant> values;
    // The key parts joined with QChar(0x1F); it is set only when the row passed every check in
    // checkedRow.
    QString key;
    // Empty means the row is accepted; the first problem found stops the row's checks.
    QString problem;
};

CheckedRow checkedRow(int number, const QStringList& cells, const QList<const ColumnDef*>& columns,
                      const TableDef& table)
{
    CheckedRow row{number, {}, {}, {}};
    // Cells past the header's columns are allowed only when blank, so trailing empty cells from a
    // spreadsheet pass.
    for (qsizetype i = columns.size(); i < cells.size(); ++i)
        if (!cells[i].trimmed().isEmpty()) {
            row.problem = QStringLiteral("it has a value in column %1, past the %2 columns the header names")
                              .arg(i + 1)
                              .arg(columns.size());
            return row;
        }
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const ColumnDef& column = *columns[i];
        // value() gives an empty string for a missing cell, so a short row leaves its last columns
        // empty rather than failing.
        const QString text = cells.value(i);
        const bool control = std::any_of(text.begin(), text.end(), [&](QChar c) {
            // Any control character is refused, except a line feed in a Memo column.
            return c.category() == QChar::Other_Control && (column.kind != ColumnKind::Memo || c != u'\n');
        });
        if (control) {
            row.problem = QStringLiteral("%1: the value holds a control character").arg(column.name);
            return row;
        }
        // toStoredValue writes its reason into row.problem when it fails, so returning is enough
        // here.
        const std::optional<QVariant> stored = toStoredValue(Variant(text), column, &row.problem);
        if (!stored) return row;
        row.values.insert(column.name, *stored);
    }
    QStringList key;
    for (const QString& column : keyColumns(table)) {
        // Emptiness is judged on the converted value, so a key column holding only what converts
        // to an empty string is refused.
        if (row.values.value(column).toString().isEmpty()) {
            row.problem = QStringLiteral("the key column %1 is empty").arg(column);
            return row;
        }
        key << row.values.value(column).toString();
    }
    row.key = key.join(QChar(0x1F));
    return row;
}

QString shownKey(const QString& key)
{
    // For example, the key parts "A" and "01" are shown as "A, 01".
    return QString(key).replace(QChar(0x1F), QStringLiteral(", "));
}

// The rows of the file, each checked; the problems, named by row.
struct CheckedFile {
    QList<CheckedRow> rows;
    QStringList refused;
};

void checkReferences(Database& db, const QString& company, const TableDef& table, CheckedFile& file)
{
    // Each target table is queried once: the five KPVMB columns that point to ACTMA share one set.
    QHash<QString, QSet<QString>> known;  // by target table
    for (const Reference& r : kReferences) {
        if (table.name != QLatin1String(r.table)) continue;
        const QString target = QString::fromLatin1(r.target);
        if (known.contains(target)) continue;
        QSet<QString> keys = companyValues(db, company, target, {QString::fromLatin1(r.targetColumn)});
        // For a self-reference the keys of the file's own rows join the stored ones, so an account
        // may name a parent added in the same file.
        if (target == table.name)
            for (const CheckedRow& row : file.rows) keys.insert(row.key);
        known.insert(target, keys);
    }
    for (CheckedRow& row : file.rows) {
        if (!row.problem.isEmpty()) continue;
        for (const Reference& r : kReferences) {
            if (table.name != QLatin1String(r.table)) continue;
            const QString target = QString::fromLatin1(r.target);
            const QString value = row.values.value(QString::fromLatin1(r.column)).toString();
            // An empty value refers to nothing and is accepted.
            if (value.isEmpty() || known.value(target).contains(value)) continue;
            row.problem = QStringLiteral("%1: %2 is not in %3 of company %4")
                              .arg(QString::fromLatin1(r.column), value, target, company);
            // Only the first failing reference is reported for a row.
            break;
        }
    }
}

// What the screen asks of a voucher setting's document types: the document
// type of nature 5A, D2 or D3, MB001 that nature, the voucher type of
// nature 91 and in use.
void checkVoucherSettingTypes(Database& db, const QString& company, CheckedFile& file)
{
    struct Type {
        QString nature;
        QString inUse;
    };
    QHash<QString, Type> types;
    for (const QVariantList& row :
         db.selectRows(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = ?")
                           .arg(quoteIdentifier("MQ001"), quoteIdentifier("MQ003"), quoteIdentifier("MQ004"),
                                quoteIdentifier("CMSMQ"), quoteIdentifier("COMPANY")),
                       {company}))
        types.insert(row[0].toString(), {row[1].toString(), row[2].toString()});
    static const QStringList kSettingNatures = {QStringLiteral("5A"), QStringLiteral("D2"), QStringLiteral("D3")};
    for (CheckedRow& row : file.rows) {
        if (!row.problem.isEmpty()) continue;
        const QString type = row.values.value(QStringLiteral("MB002")).toString();
        const QString voucher = row.values.value(QStringLiteral("MB003")).toString();
        // An unknown code yields an empty nature, so it fails the first test and is reported with
        // an empty nature.
        const Type documentType = types.value(type);
        if (!kSettingNatures.contains(documentType.nature))
            row.problem = QStringLiteral("MB002: the document type %1 is of nature %2, not 5A, D2 or D3")
                              .arg(type, documentType.nature);
        else if (row.values.value(QStringLiteral("MB001")).toString() != documentType.nature)
            row.problem = QStringLiteral("MB001: %1 is not %2, the nature of the document type %3")
                              .arg(row.values.value(QStringLiteral("MB001")).toString(), documentType.nature, type);
        else if (!voucher.isEmpty() && (types.value(voucher).nature != QLatin1String("91") ||
                                        types.value(voucher).inUse != QLatin1String("1")))
            row.problem = QStringLiteral("MB003: %1 is not a voucher type in use (nature 91, MQ004 1)").arg(voucher);
    }
}

CheckedFile checkedFile(Database& db, const QString& company, const TableDef& table, const QList<QStringList>& rows)
{
    if (rows.isEmpty())
        throw AdminRefusal(QStringLiteral("row 1: the file is empty; its first row names the columns."));
    const QList<const ColumnDef*> columns = headerColumns(table, rows.first());
    // The stored keys are read once, before the loop, and compared to each row's joined key.
    const QSet<QString> existing = companyValues(db, company, table.name, keyColumns(table));
    CheckedFile file;
    QHash<QString, int> seen;  // key -> row number
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const bool blank =
            std::all_of(rows[i].begin(), rows[i].end(), [](const QString& c) { return c.trimmed().isEmpty(); });
        // Blank rows are skipped, but their numbers still count, so the rows after them keep their
        // numbers in the file.
        if (blank) continue;
        CheckedRow row = checkedRow(int(i) + 1, rows[i], columns, table);
        // The first row with a key wins: when rows 3 and 7 share a key, row 7 is refused as
        // repeating row 3.
        if (row.problem.isEmpty() && seen.contains(row.key))
            row.problem = QStringLiteral("the key %1 repeats row %2").arg(shownKey(row.key)).arg(seen.value(row.key));
        if (row.problem.isEmpty() && existing.contains(row.key))
            row.problem =
                QStringLiteral("%1 %2 exists already in company %3").arg(table.name, shownKey(row.key), company);
        // Only accepted rows enter seen, so a refused row never becomes the first holder of a key.
        if (row.problem.isEmpty()) seen.insert(row.key, row.number);
        file.rows << row;
    }
    // References are checked only after every row is known, because a self-reference may point to
    // a later row.
    checkReferences(db, company, table, file);
    if (table.name == QLatin1String("KPVMB")) checkVoucherSettingTypes(db, company, file);
    for (const CheckedRow& row : file.rows)
        if (!row.problem.isEmpty()) file.refused << QStringLiteral("row %1: %2").arg(row.number).arg(row.problem);
    return file;
}

QString exportedText(const QVariant& value, ColumnKind kind)
{
    // Real values keep up to 15 significant digits: 0.1 is written as "0.1", and very large or
    // small values may take exponent form.
    if (kind == ColumnKind::Real) return QString::number(value.toDouble(), 'g', 15);
    if (kind == ColumnKind::Integer) return QString::number(value.toLongLong());
    return value.toString();
}

void writeCsv(const QString& file, const QList<QStringList>& rows)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // export leaves no half-written file.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        throw AdminRefusal(QStringLiteral("%1 cannot be written: %2").arg(file, out.errorString()));
    // The byte-order mark makes spreadsheets read the file as UTF-8.
    out.write("\xEF\xBB\xBF");
    out.write(csvText(rows).toUtf8());
    if (!out.commit()) throw AdminRefusal(QStringLiteral("%1 cannot be written: %2").arg(file, out.errorString()));
}

void writeXlsx(const QString& file, const TableDef& table, const QList<const ColumnDef*>& columns,
               const QList<QStringList>& rows)
{
    XlsxWorkbook book;
    book.setSheetName(0, table.name);
    for (qsizetype r = 0; r < rows.size(); ++r)
        for (qsizetype c = 0; c < columns.size(); ++c) {
            // Sheet cells are numbered from 1, so the header at r = 0 lands in row 1.
            XlsxCell& cell = book.cell(0, int(r) + 1, int(c) + 1);
            // The header row is always text, and Integer and Real columns become numeric cells
            // from the second row on.
            const bool number =
                r > 0 && (columns[c]->kind == ColumnKind::Integer || columns[c]->kind == ColumnKind::Real);
            cell.kind = number ? XlsxCell::Kind::Number : XlsxCell::Kind::Text;
            if (number)
                cell.number = rows[r][c].toDouble();
            else
                cell.text = rows[r][c];
        }
    try {
        book.saveAs(file);
    } catch (const XlsxError& e) {
        // Errors from writing the workbook are passed on as refusals with the same message.
        throw AdminRefusal(e.message());
    }
}

}  // namespace

QStringList importableTables()
{
    return {QStringLiteral("CMSMQ"), QStringLiteral("ACTMA"), QStringLiteral("KPVMB")};
}

ImportResult importTable(Database& db, const QString& company, const QString& tableName, const QString& file,
                         bool dryRun, const TransferLimits& limits)
{
    requireCode(QStringLiteral("company code"), company, 10);
    const TableDef& table = importable(tableName);
    db.requireCurrentSchema();
    // All checks that need neither the file nor the rows, namely code, table, schema and company,
    // run before the file is read.
    if (!exists(db, QStringLiteral("QRXMB"), QStringLiteral("MB001"), company))
        throw AdminRefusal(QStringLiteral("There is no company %1.").arg(company));
    const CheckedFile checked = checkedFile(db, company, table, fileRows(file, limits));
    // The count includes every non-blank data row, whether accepted or refused.
    ImportResult result{int(checked.rows.size()), checked.refused};
    // Any refused row, or a dry run, returns without writing, so an import stores either every row
    // or none.
    if (!result.refused.isEmpty() || dryRun) return result;
    inTransaction(db, [&] {
        for (const CheckedRow& row : checked.rows) {
            Values values;
            // The order of the column-value pairs follows the hash, which does not matter because
            // each value stays paired with its name.
            for (auto it = row.values.begin(); it != row.values.end(); ++it) values.append({it.key(), it.value()});
            insert(db, table.name, values, company);
        }
    });
    return result;
}

int exportTable(Database& db, const QString& company, const QString& tableName, const QString& file)
{
    requireCode(QStringLiteral("company code"), company, 10);
    const TableDef& table = importable(tableName);
    const Format format = formatOf(file);
    // The existence test runs before any database work; without it QSaveFile or saveAs would
    // replace the file.
    if (QFileInfo::exists(file))
        throw AdminRefusal(QStringLiteral("%1 exists already; an export never overwrites a file.").arg(file));
    db.requireCurrentSchema();
    if (!exists(db, QStringLiteral("QRXMB"), QStringLiteral("MB001"), company))
        throw AdminRefusal(QStringLiteral("There is no company %1.").arg(company));
    QList<const ColumnDef*> columns;
    QStringList header, quoted, order;
    for (const ColumnDef& c : table.columns)
        if (!isAuditColumn(c.name) && !c.secret) {
            columns << &c;
            header << c.name;
            quoted << quoteIdentifier(c.name);
        }
    // Ordering by the key columns gives every export of the same data the same row order.
    for (const QString& key : keyColumns(table)) order << quoteIdentifier(key);
    QList<QStringList> rows{header};
    for (const QVariantList& stored : db.selectRows(
             QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %4")
                 .arg(quoted.join(", "), quoteIdentifier(table.name), quoteIdentifier("COMPANY"), order.join(", ")),
             {company})) {
        QStringList row;
        // stored[c] matches columns[c] because the SELECT lists the quoted columns in the same
        // order.
        for (qsizetype c = 0; c < columns.size(); ++c) row << exportedText(stored[c], columns[c]->kind);
        rows << row;
    }
    if (format == Format::Csv)
        writeCsv(file, rows);
    else
        writeXlsx(file, table, columns, rows);
    // The header row is not counted, so an empty table exports 0 rows.
    return int(rows.size()) - 1;
}

}  // namespace qx::server::admin
