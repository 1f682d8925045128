#include "schema/SchemaCatalog.h"

#include "schema/Migrations.h"

namespace qx::server {

SchemaCatalog::SchemaCatalog(const Schema& schema, RowOwner owner) : m_schema(schema), m_owner(std::move(owner)) {}

// Tables the server keeps alone are not in the catalog: a client text
// naming one fails as naming an unknown table.
const TableDef* SchemaCatalog::visibleTable(const QString& table) const
{
    const TableDef* t = m_schema.table(table);
    return t && !t->serverOnly ? t : nullptr;
}

bool SchemaCatalog::hasTable(const QString& table) const
{
    return visibleTable(table) != nullptr;
}

QString SchemaCatalog::canonicalTable(const QString& table) const
{
    const TableDef* t = visibleTable(table);
    return t ? t->name : QString();
}

const ColumnDef* SchemaCatalog::visibleColumn(const QString& table, const QString& column) const
{
    const TableDef* t = visibleTable(table);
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
    if (const TableDef* t = visibleTable(table))
        for (const ColumnDef& c : t->columns)
            if (!c.secret) names << c.name;
    return names;
}

// Tables outside the company data whose rows still belong to a company or a
// user. Shared tables not named here (programs, messages, formats) are the
// same for everyone.
qx::sql::RowScope SchemaCatalog::rowScope(const QString& table) const
{
    using qx::sql::RowMembership;
    using qx::sql::RowRule;
    const TableDef* t = visibleTable(table);
    if (!t) return {};
    const QString name = t->name.toUpper();
    qx::sql::RowScope scope;
    if (t->companyData) scope.equal << RowRule{QStringLiteral("COMPANY"), m_owner.company};
    if (name == QLatin1String("QRXMV")) scope.equal << RowRule{QStringLiteral("MV001"), m_owner.user};
    if (name == QLatin1String("DOCUS")) scope.equal << RowRule{QStringLiteral("CREATOR"), m_owner.user};
    // Common phrases: the user's own and those of every user (empty PH001).
    if (name == QLatin1String("QRXPH"))
        scope.oneOf << qx::sql::RowChoice{QStringLiteral("PH001"), {m_owner.user, QString()}};
    if (name == QLatin1String("ATTACH")) scope.equal << RowRule{QStringLiteral("CompanyID"), m_owner.company};
    if (name == QLatin1String("QRXMB")) scope.equal << RowRule{QStringLiteral("MB001"), m_owner.company};
    if (name == QLatin1String("QRXMC")) scope.equal << RowRule{QStringLiteral("MC002"), m_owner.company};
    if (name == QLatin1String("QRXMD")) scope.equal << RowRule{QStringLiteral("MD002"), m_owner.company};
    // Users are seen by those of their companies: the ones with rights there.
    if (name == QLatin1String("QRXMA"))
        scope.membership = RowMembership{QStringLiteral("MA001"), QStringLiteral("QRXMC"), QStringLiteral("MC001")};
    return scope;
}

SchemaCatalog clientCatalog(const RowOwner& owner)
{
    return SchemaCatalog(currentSchema(), owner);
}

}  // namespace qx::server
