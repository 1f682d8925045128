#pragma once
// The catalog the SQL grammar checks client texts against: the tables and
// columns of the server's schema. Secret columns (password hashes) are not
// part of it, so no client text can read or change them.

#include "schema/SchemaModel.h"
#include "sql/SqlCatalog.h"

namespace qx::server {

class SchemaCatalog : public qx::sql::Catalog {
public:
    explicit SchemaCatalog(const Schema& schema);

    bool hasTable(const QString& table) const override;
    QString canonicalTable(const QString& table) const override;
    bool hasColumn(const QString& table, const QString& column) const override;
    qx::sql::ColumnType columnType(const QString& table, const QString& column) const override;
    QString canonicalColumn(const QString& table, const QString& column) const override;
    QStringList columnNames(const QString& table) const override;

private:
    const ColumnDef* visibleColumn(const QString& table, const QString& column) const;
    const Schema& m_schema;
};

// The catalog of the current schema, shared by every session.
const SchemaCatalog& clientCatalog();

}  // namespace qx::server
