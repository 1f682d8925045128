#pragma once
// What the grammar needs to know about the company database: which tables and
// columns exist, how they are spelled in storage and what their values are.

#include <QString>
#include <QStringList>

namespace qx::sql {

enum class ColumnType { Text, Integer, Real, Unknown };

class Catalog {
public:
    virtual ~Catalog();
    // All look-ups are case-insensitive; table arguments of the column
    // look-ups are the canonical spelling returned by canonicalTable.
    virtual bool hasTable(const QString& table) const = 0;
    virtual QString canonicalTable(const QString& table) const = 0;
    virtual bool hasColumn(const QString& table, const QString& column) const = 0;
    virtual ColumnType columnType(const QString& table, const QString& column) const = 0;
    virtual QString canonicalColumn(const QString& table, const QString& column) const = 0;
    // The table's columns in storage order. Used to spell out "SELECT *";
    // a catalog that cannot list them returns nothing and "*" is passed on.
    virtual QStringList columnNames(const QString& table) const;
};

}  // namespace qx::sql
