#pragma once
// The catalog the SQL grammar checks client texts against: the tables and
// columns of the server's schema. Secret columns (password hashes) are not
// part of it, so no client text can read or change them. A catalog belongs to
// one login: every table a text names is limited to that login's rows (its
// company's data and attachments; its own settings and query schemes; the
// users, rights and settings of its company).

#include "schema/SchemaModel.h"
#include "sql/SqlCatalog.h"

namespace qx::server {

// Whose rows a catalog shows. An empty owner sees no limited row.
struct RowOwner {
    QString company;
    QString user;
};

class SchemaCatalog : public qx::sql::Catalog {
public:
    SchemaCatalog(const Schema& schema, RowOwner owner);

    bool hasTable(const QString& table) const override;
    QString canonicalTable(const QString& table) const override;
    bool hasColumn(const QString& table, const QString& column) const override;
    qx::sql::ColumnType columnType(const QString& table, const QString& column) const override;
    QString canonicalColumn(const QString& table, const QString& column) const override;
    QStringList columnNames(const QString& table) const override;
    qx::sql::RowScope rowScope(const QString& table) const override;

private:
    const TableDef* visibleTable(const QString& table) const;
    const ColumnDef* visibleColumn(const QString& table, const QString& column) const;
    const Schema& m_schema;
    RowOwner m_owner;
};

// The catalog of the current schema for one login's rows.
SchemaCatalog clientCatalog(const RowOwner& owner);

}  // namespace qx::server
