/*
 * Reads the key columns of every record of a program's table that matches the client's filter,
 * metering the rows as they arrive. It then builds each record's padded key text and, for limited
 * users, keeps only the keys listed for them in QRXMD. The table and key names come from program
 * values chosen by the prefix.
 */
#include "core/BaseDataRights.h"

#include "core/AnswerSize.h"
#include "core/LoginService.h"
#include "core/ProviderLayout.h"
#include "core/ValueCodec.h"
#include "schema/Migrations.h"
#include "schema/SchemaCatalog.h"
#include "sql/SqlGrammar.h"

#include <QSet>

#include <stdexcept>

namespace qx::server {

namespace {
qx::sql::Dialect grammarDialect(SqlDialect d)
{
    return d == SqlDialect::SQLite ? qx::sql::Dialect::SQLite : qx::sql::Dialect::PostgreSQL;
}

// Each value is padded, never cut, to its column size: sizes 4 and 6 with "5A" and "5102" give "5A
// -5102  ".
QString keyText(const QVariantList& row, const QList<const ColumnDef*>& columns)
{
    QStringList parts;
    for (int i = 0; i < columns.size(); ++i) {
        const QString value = row[i].toString();
        parts << value.leftJustified(columns[i]->size, QLatin1Char(' '));
    }
    return parts.join('-');
}

// The keys stored in QRXMD for this user, company and normalized prefix, in whatever form they
// were stored.
QSet<QString> listedKeys(Database& db, const LoginState& login, const QString& prefix)
{
    QSet<QString> keys;
    const QList<QVariantList> rows =
        db.selectRows(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ? AND %5 = ?")
                          .arg(quoteIdentifier("MD004"), quoteIdentifier("QRXMD"), quoteIdentifier("MD001"),
                               quoteIdentifier("MD002"), quoteIdentifier("MD003")),
                      {login.user, login.company, prefix});
    for (const QVariantList& r : rows) keys.insert(r[0].toString());
    return keys;
}
}  // namespace

AllowedRecords baseLimitedRecords(Database& db, const LoginState& login, const QString& rawPrefix,
                                  const QString& filter)
{
    const QString prefix = rawPrefix.trimmed().toUpper();
    // For example "f01" becomes "D11_", "b12" becomes "B12_", and "B12_" stays as it is.
    QString stem = prefix.startsWith('F') ? QStringLiteral("D11_") : prefix;
    if (!stem.endsWith('_')) stem += '_';
    const QString tableName = programValue(db, login.program, stem + "TABLE").trimmed();
    const QString keyNames = programValue(db, login.program, stem + "KEY").trimmed();
    const TableDef* table = currentSchema().table(tableName);
    // Server-only tables are refused as if unknown, and so are secret key columns below, so
    // neither can be read through this call.
    if (!table || table->serverOnly || keyNames.isEmpty())
        throw std::invalid_argument(QStringLiteral("The key prefix \"%1\" names no table and key of program %2.")
                                        .arg(rawPrefix, login.program)
                                        .toStdString());
    QList<const ColumnDef*> keyColumns;
    QStringList selected;
    for (const QString& name : keyNames.split(',', Qt::SkipEmptyParts)) {
        const ColumnDef* c = table->column(name.trimmed());
        if (!c || c->secret)
            throw std::invalid_argument(
                QStringLiteral("%1 is no column of %2.").arg(name.trimmed(), table->name).toStdString());
        keyColumns << c;
        selected << quoteIdentifier(table->name) + '.' + quoteIdentifier(c->name);
    }

    // The layout's scope condition comes first with its parameters; the rendered filter is ANDed
    // after it, with its parameters appended in the same order, so the placeholders line up.
    const ProviderLayout layout = tableLayout(QString(), *table, login.company);
    QVariantList params;
    QString where = layout.scopeCondition(params);
    const qx::sql::BoundSql condition = qx::sql::renderCondition(
        filter, table->name, clientCatalog({login.company, login.user}), grammarDialect(db.dialect()));
    if (!condition.sql.trimmed().isEmpty()) {
        where += QStringLiteral(" AND (") + condition.sql + ')';
        params << condition.params;
    }
    QList<QVariantList> rows;
    // Every value counts against the answer's bound as it is read, so an oversized result stops
    // the query with DispatchError before the whole list is held.
    AnswerMeter meter(QStringLiteral("GetBaseLimitedRecs"));
    db.forEachRow(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(selected.join(", "), quoteIdentifier(table->name), where),
        params, [&](const SqlRow& source) {
            QVariantList row;
            for (int i = 0; i < selected.size(); ++i) {
                row << source.value(i);
                meter.add(row.last());
            }
            meter.endRow();
            rows << row;
            return true;
        });

    const bool limited = login.baseLimited.trimmed().compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
    const QSet<QString> listed = limited ? listedKeys(db, login, prefix) : QSet<QString>();
    AllowedRecords allowed;
    for (const QVariantList& row : rows) {
        const QString key = keyText(row, keyColumns);
        // A listed key may be stored padded or with its trailing blanks trimmed; either form
        // admits the record.
        if (limited && !listed.contains(key) && !listed.contains(rightTrimmed(key))) continue;
        allowed.keys << key;
    }
    allowed.count = int(allowed.keys.size());
    return allowed;
}

}  // namespace qx::server
