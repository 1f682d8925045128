#pragma once
// The shape of the server's tables as the server itself knows it: columns
// with their kind and size, primary keys and indexes. The model drives the
// DDL of the migrations, the catalog the SQL grammar checks against, and the
// field definitions of the record packets.
//
// Storage rules shared by every table:
// - Every column is NOT NULL with a neutral default ('' or 0); a Null sent by
//   a client is stored as that default. Ordering and paging never meet NULLs.
// - Texts are stored right-trimmed (the columns stand for fixed CHAR columns).
// - Sizes of texts are bytes in code page 936, as the clients count them.

#include <QList>
#include <QString>
#include <QStringList>

namespace qx::server {

enum class ColumnKind { Text, Memo, Integer, Real };

struct ColumnDef {
    QString name;
    ColumnKind kind = ColumnKind::Text;
    int size = 0;         // Text only: largest byte length in code page 936
    bool secret = false;  // never offered to client SQL (password hashes)
};

struct IndexDef {
    QString name;
    QStringList columns;
    bool unique = false;
};

struct TableDef {
    QString name;
    QList<ColumnDef> columns;
    QStringList primaryKey;
    QList<IndexDef> indexes;
    // Rows belong to the company in the COMPANY column, which leads the key.
    bool companyData = false;
    // Kept by the server for itself (the change history, the ids of
    // committed applies): no client text, provider or service may name it.
    bool serverOnly = false;
    // SQLite: the rows are kept in the primary key's own tree (WITHOUT
    // ROWID), for a table looked up and updated by its key alone.
    bool clustered = false;

    int columnIndex(const QString& column) const;  // -1 when absent; case-insensitive
    const ColumnDef* column(const QString& column) const;
    bool inPrimaryKey(const QString& column) const;
};

class Schema {
public:
    const QList<TableDef>& tables() const { return m_tables; }
    const TableDef* table(const QString& name) const;  // case-insensitive
    TableDef* table(const QString& name);
    void addTable(const TableDef& table);
    void removeTable(const QString& name);

private:
    QList<TableDef> m_tables;
};

// The change history's tables: one row per apply, one per record version,
// one per record naming its latest version; and on PostgreSQL the sequence
// that numbers the versions.
inline constexpr const char* kHistoryApplyTable = "QX_HISTORY_APPLIES";
inline constexpr const char* kHistoryVersionTable = "QX_HISTORY_VERSIONS";
inline constexpr const char* kHistoryRecordTable = "QX_HISTORY_RECORDS";
inline constexpr const char* kHistoryIdSequence = "QX_HISTORY_IDS";

// The audit columns every table carries, in their usual order.
QList<ColumnDef> auditColumns();
bool isAuditColumn(const QString& name);

}  // namespace qx::server
