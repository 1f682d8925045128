/*
 * Judges a change to a record's attachments. The program's values give the table and key columns.
 * The "||"-joined key values find the stored record's creator and group in the login company.
 * RecordRights then decides, using the user's rights for that program. A removal whose record is
 * gone falls back to whoever added the attachment, while an addition without a record is refused.
 * Every refusal raises DispatchError.
 */
#include "core/AttachmentRights.h"

#include "core/LoginService.h"
#include "core/RecordRights.h"
#include "platform/core/Dispatch.h"
#include "schema/Migrations.h"

#include <optional>

namespace qx::server {

namespace {

const QString kKeySeparator = QStringLiteral("||");

// The company table of the program's records; attachments of a program
// without one change nothing.
const TableDef& recordTable(Database& db, const QString& program)
{
    // M11_TABLE is trimmed before the lookup; a table outside the schema or without company data
    // is refused the same way.
    const TableDef* table = currentSchema().table(programValue(db, program, QStringLiteral("M11_TABLE")).trimmed());
    if (!table || !table->companyData)
        throw DispatchError(
            QStringLiteral("The program %1 keeps no records that files can be attached to").arg(program));
    return *table;
}

// "MB001=5A, MB002=5102" as the apply names a record; the text itself when
// it does not split into the key's values.
QString keyText(const QStringList& columns, const QString& keyValues)
{
    const QStringList values = keyValues.split(kKeySeparator);
    // With columns MB001, MB002 and "5A||5102" this gives "MB001=5A, MB002=5102"; with "5A" alone
    // it returns "5A" unchanged.
    if (values.size() != columns.size()) return keyValues;
    QStringList parts;
    for (int i = 0; i < columns.size(); ++i) parts << columns[i] + u'=' + values[i];
    return parts.join(QStringLiteral(", "));
}

// The creator and group of the login company's record with this key;
// nothing when there is none.
std::optional<RecordOwner> recordOwner(Database& db, const QString& company, const TableDef& table,
                                       const QStringList& columns, const QString& keyValues)
{
    const QStringList values = keyValues.split(kKeySeparator);
    // A value count other than the column count, a column the table lacks, or anything other than
    // exactly one row yields no owner, never an error.
    if (values.size() != columns.size()) return std::nullopt;
    QString where = quoteIdentifier(QStringLiteral("COMPANY")) + QStringLiteral(" = ?");
    QVariantList params{company};
    for (int i = 0; i < columns.size(); ++i) {
        if (!table.column(columns[i])) return std::nullopt;
        where += QStringLiteral(" AND ") + quoteIdentifier(columns[i]) + QStringLiteral(" = ?");
        params << values[i];
    }
    const QList<QVariantList> rows =
        db.selectRows(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4")
                          .arg(quoteIdentifier(QStringLiteral("CREATOR")), quoteIdentifier(QStringLiteral("USR_GROUP")),
                               quoteIdentifier(table.name), where),
                      params);
    if (rows.size() != 1) return std::nullopt;
    return RecordOwner{rows.first().value(0).toString(), rows.first().value(1).toString()};
}

}  // namespace

QStringList attachmentKeyColumns(Database& db, const QString& program, const TableDef& table)
{
    QStringList columns;
    // M11_KEY is uppercased and split on commas; blank entries are dropped, so a value of only
    // commas and blanks counts as no key.
    const QStringList named =
        programValue(db, program, QStringLiteral("M11_KEY")).toUpper().split(u',', Qt::SkipEmptyParts);
    for (const QString& field : named)
        if (!field.trimmed().isEmpty()) columns << field.trimmed();
    if (!columns.isEmpty()) return columns;
    // Without M11_KEY the table's primary key serves, minus COMPANY on company tables, since the
    // record lookup adds the company condition itself.
    for (const QString& key : table.primaryKey)
        if (!(table.companyData && key.compare(QLatin1String("COMPANY"), Qt::CaseInsensitive) == 0)) columns << key;
    return columns;
}

void requireAttachmentRight(Database& db, const LoginState& login, const AttachmentChange& change,
                            const RecordOwner& addedBy)
{
    const TableDef& table = recordTable(db, change.program);
    const QStringList columns = attachmentKeyColumns(db, change.program, table);
    const QString key = keyText(columns, change.keyValues);
    std::optional<RecordOwner> owner = recordOwner(db, login.company, table, columns, change.keyValues);
    if (!owner) {
        if (change.kind != UpdateKind::Delete)
            throw DispatchError(
                QStringLiteral("There is no record %1 of %2: files are attached to stored records only.")
                    .arg(key, change.program));
        owner = addedBy;
    }
    LoginState forProgram = login;
    // Copying the login and replacing powerData with the first value of the program's rights makes
    // RecordRights judge for the attachments' program rather than the login's.
    forProgram.powerData = programRights(db, login.user, login.company, change.program).value(0).toString();
    if (const std::optional<QString> why = RecordRights(forProgram).refusal(change.kind, owner->creator, owner->group))
        throw DispatchError(QStringLiteral("%1 %2 the record %3 is refused.").arg(*why, change.what, key));
}

}  // namespace qx::server
