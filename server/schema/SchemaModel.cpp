/*
 * Answers lookups on the table model, matching every name case-insensitively: a column's position
 * or definition, primary-key membership, a table by name, and whether a name is one of the audit
 * columns. Schema keeps its tables in a list in the order they were added; table() scans that list
 * and returns the first match, while removeTable drops every match.
 */
#include "schema/SchemaModel.h"

namespace qx::server {

int TableDef::columnIndex(const QString& columnName) const
{
    // Names of another length never match: most are passed over without
    // folding their letters (an apply asks for every field it names).
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.size() == columnName.size() &&
            columns[i].name.compare(columnName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const ColumnDef* TableDef::column(const QString& columnName) const
{
    int i = columnIndex(columnName);
    // The pointer aims into columns and stays valid only while that list is not changed.
    return i < 0 ? nullptr : &columns[i];
}

bool TableDef::inPrimaryKey(const QString& columnName) const
{
    return primaryKey.contains(columnName, Qt::CaseInsensitive);
}

const TableDef* Schema::table(const QString& name) const
{
    for (const TableDef& t : m_tables)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

TableDef* Schema::table(const QString& name)
{
    for (TableDef& t : m_tables)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

void Schema::addTable(const TableDef& table)
{
    m_tables << table;
}

void Schema::removeTable(const QString& name)
{
    m_tables.removeIf([&](const TableDef& t) { return t.name.compare(name, Qt::CaseInsensitive) == 0; });
}

QList<ColumnDef> auditColumns()
{
    return {{"COMPANY", ColumnKind::Text, 10},   {"CREATOR", ColumnKind::Text, 10},
            {"USR_GROUP", ColumnKind::Text, 10}, {"CREATE_DATE", ColumnKind::Text, 17},
            {"MODIFIER", ColumnKind::Text, 10},  {"MODI_DATE", ColumnKind::Text, 17},
            {"FLAG", ColumnKind::Real, 0}};
}

bool isAuditColumn(const QString& name)
{
    // Builds the audit list anew on each call, so this check always follows auditColumns(); for
    // example "flag" matches FLAG.
    for (const ColumnDef& c : auditColumns())
        if (c.name.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace qx::server
