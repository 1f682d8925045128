/*
 * Describes what one provider reads and writes. It builds the packet's field list, the qualified
 * column names, and the scope condition that confines statements to the login's rows, and it
 * answers whether a column is scoped or stamped. tableLayout derives a default layout from a table
 * definition: every non-secret column, its primary key as key, and the company as scope for
 * company data. lookupField adds computed fields that read a coded value's name through a LEFT
 * JOIN aliased by the field name.
 */
#include "core/ProviderLayout.h"

#include "core/ValueCodec.h"
#include "schema/Migrations.h"

namespace qx::server {

QList<FieldDef> ProviderLayout::fieldDefs() const
{
    QList<FieldDef> defs;
    defs.reserve(columns.size() + computed.size());
    for (int index : columns) {
        const ColumnDef& c = table->columns[index];
        const bool key = keyColumns.contains(c.name, Qt::CaseInsensitive);
        // Key status is matched against keyColumns ignoring case. Only text columns pass their
        // size; every other kind passes 0.
        defs << FieldDef{c.name, packetFieldType(c.kind), c.kind == ColumnKind::Text ? c.size : 0, key, false, key};
    }
    for (const ComputedField& f : computed)
        defs << FieldDef{f.name, packetFieldType(f.kind), f.size, false, true, false};
    return defs;
}

QString ProviderLayout::qualifiedColumn(const QString& column) const
{
    QString text;
    appendQualifiedColumn(text, column);
    return text;
}

void ProviderLayout::appendQualifiedColumn(QString& out, const QString& column) const
{
    appendQuotedIdentifier(out, table->name);
    out += QLatin1Char('.');
    appendQuotedIdentifier(out, column);
}

QString ProviderLayout::scopeCondition(QVariantList& params) const
{
    QStringList terms;
    for (const ScopeValue& s : scope) {
        terms << qualifiedColumn(s.column) + QStringLiteral(" = ?");
        params << s.value;
    }
    // With no scope this is "1 = 1", so callers can always join the result with AND. params
    // receives the values in the same order as the marks.
    return terms.isEmpty() ? QStringLiteral("1 = 1") : terms.join(QStringLiteral(" AND "));
}

// Returns a pointer into the scope list, which stays valid only while that list is left unchanged.
const ScopeValue* ProviderLayout::scopeFor(const QString& column) const
{
    for (const ScopeValue& s : scope)
        if (s.column.compare(column, Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
}

bool ProviderLayout::isStamped(const QString& column) const
{
    // A column counts as stamped when it appears in either list, compared ignoring case.
    for (const QList<ScopeValue>* stamps : {&stampedOnInsert, &stampedOnChange})
        for (const ScopeValue& s : *stamps)
            if (s.column.compare(column, Qt::CaseInsensitive) == 0) return true;
    return false;
}

ProviderLayout tableLayout(const QString& providerName, const TableDef& table, const QString& company)
{
    ProviderLayout layout;
    layout.name = providerName;
    layout.table = &table;
    for (int i = 0; i < table.columns.size(); ++i)
        if (!table.columns[i].secret) layout.columns << i;
    for (const QString& k : table.primaryKey)
        if (!(table.companyData && k.compare("COMPANY", Qt::CaseInsensitive) == 0)) layout.keyColumns << k;
    if (table.companyData) layout.scope << ScopeValue{"COMPANY", company};
    return layout;
}

ComputedField lookupField(const QString& name, int size, const TableDef& table, const QString& sourceColumn,
                          const QString& lookupTable, const QString& codeColumn, const QString& valueColumn)
{
    const QString alias = quoteIdentifier(name);
    const QString own = quoteIdentifier(table.name);
    ComputedField f;
    f.name = name;
    f.kind = ColumnKind::Text;
    f.size = size;
    f.sql = alias + '.' + quoteIdentifier(valueColumn);
    // The arguments fill %1 to %6 in this order: the alias, the lookup table, COMPANY, the own
    // table, the code column and the source column. For name "N", source "S", lookup table "L",
    // code "C" and value "V", this gives LEFT JOIN "L" "N" ON "N".COMPANY = own.COMPANY AND
    // "N"."C" = own."S", read through "N"."V".
    f.join = QStringLiteral("LEFT JOIN %2 %1 ON %1.%3 = %4.%3 AND %1.%5 = %4.%6")
                 .arg(alias, quoteIdentifier(lookupTable), quoteIdentifier("COMPANY"), own, quoteIdentifier(codeColumn),
                      quoteIdentifier(sourceColumn));
    return f;
}

}  // namespace qx::server
