/*
 * Copies a template company's rows of the tables that companyTemplateTables names into a new
 * company. It runs one INSERT ... SELECT per table, so the rows never pass through the program.
 * copyCompanyTemplate looks up each table in the current schema, and copyTable builds the
 * statement from its columns; the row counts are summed. No transaction is begun here; the
 * caller's transaction decides what stays.
 */
#include "admin/CompanyTemplate.h"

#include "admin/AdminWrites.h"
#include "schema/Migrations.h"

namespace qx::server::admin {

namespace {

// INSERT ... SELECT of one table: the template's values, the new company and
// today's audit fields.
int copyTable(Database& db, const TableDef& table, const QString& templateCompany, const QString& company)
{
    // The n-th select expression fills the n-th column, and params follow the order of the ?
    // marks. That is why the template company, bound to the WHERE, is added last. The copies get
    // empty text in MODIFIER and MODI_DATE.
    QStringList columns, values;
    QVariantList params;
    for (const ColumnDef& c : table.columns) {
        columns << quoteIdentifier(c.name);
        if (c.name == QLatin1String("COMPANY")) {
            values << QStringLiteral("?");
            params << company;
        } else if (c.name == QLatin1String("CREATOR")) {
            values << QStringLiteral("?");
            params << operatorName();
        } else if (c.name == QLatin1String("CREATE_DATE")) {
            values << QStringLiteral("?");
            params << today();
        } else if (c.name == QLatin1String("MODIFIER") || c.name == QLatin1String("MODI_DATE")) {
            values << QStringLiteral("''");
        } else {
            values << quoteIdentifier(c.name);
        }
    }
    params << templateCompany;
    return db.runAffected(
        QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE %4 = ?")
            .arg(quoteIdentifier(table.name), columns.join(", "), values.join(", "), quoteIdentifier("COMPANY")),
        params);
}

}  // namespace

QStringList companyTemplateTables()
{
    return {QStringLiteral("QRXMS"), QStringLiteral("KPVMA"), QStringLiteral("CMSMF")};
}

int copyCompanyTemplate(Database& db, const QString& templateCompany, const QString& company)
{
    int copied = 0;
    for (const QString& name : companyTemplateTables())
        copied += copyTable(db, *currentSchema().table(name), templateCompany, company);
    return copied;
}

}  // namespace qx::server::admin
