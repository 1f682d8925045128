#include "schema/SchemaCatalog.h"

#include "schema/Migrations.h"

namespace qx::server {

SchemaCatalog::SchemaCatalog(const Schema& schema) : m_schema(schema) {}

bool SchemaCatalog::hasTable(const QString& table) const
{
    return m_schema.table(table) != nullptr;
}

QString SchemaCatalog::canonicalTable(const QString& table) const
{
    const TableDef* t = m_schema.table(table);
    return t ? t->name : QString();
}

const ColumnDef* SchemaCatalog::visibleColumn(const QString& table, const QString& column) const
{
    const TableDef* t = m_schema.table(table);
    const ColumnDef* c = t ? t->column(column) : nullptr;
    return c && !c->secret ? c : nullptr;
}

bool SchemaCatalog::hasColumn(const QString& table, const QString& column) const
{
    return visibleColumn(table, column) != nullptr;
}

qx::sql::ColumnType SchemaCatalog::columnType(const QString& table, const QString& column) const
{
    const ColumnDef* c = visibleColumn(table, column);
    if (!c) return qx::sql::ColumnType::Unknown;
    switch (c->kind) {
    case ColumnKind::Text:
    case ColumnKind::Memo: return qx::sql::ColumnType::Text;
    case ColumnKind::Integer: return qx::sql::ColumnType::Integer;
    case ColumnKind::Real: return qx::sql::ColumnType::Real;
    }
    return qx::sql::ColumnType::Unknown;
}

QString SchemaCatalog::canonicalColumn(const QString& table, const QString& column) const
{
    const ColumnDef* c = visibleColumn(table, column);
    return c ? c->name : QString();
}

QStringList SchemaCatalog::columnNames(const QString& table) const
{
    QStringList names;
    if (const TableDef* t = m_schema.table(table))
        for (const ColumnDef& c : t->columns)
            if (!c.secret) names << c.name;
    return names;
}

const SchemaCatalog& clientCatalog()
{
    static const SchemaCatalog catalog(currentSchema());
    return catalog;
}

}  // namespace qx::server
