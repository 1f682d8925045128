#pragma once
// What the grammar needs to know about the company database: which tables and
// columns exist, how they are spelled in storage and what their values are.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qx::sql {

enum class ColumnType { Text, Integer, Real, Unknown };

// Which rows of a table one login may see. Every row must hold `value` in
// each `equal` column; with a membership, the row's `column` must also appear
// in `memberColumn` of `table`, whose own rows are limited the same way.
struct RowRule {
    QString column;
    QString value;
};
struct RowMembership {
    QString column;
    QString table;
    QString memberColumn;
};
// The column holds one of the values: a user's own rows and those of all.
struct RowChoice {
    QString column;
    QStringList values;
};
struct RowScope {
    QList<RowRule> equal;
    QList<RowChoice> oneOf;
    std::optional<RowMembership> membership;
    bool isEmpty() const { return equal.isEmpty() && oneOf.isEmpty() && !membership; }
};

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
    // The rows of the (canonical) table a text may reach. The grammar adds
    // this to every table a text names, at every depth; nothing by default.
    virtual RowScope rowScope(const QString& table) const;
};

}  // namespace qx::sql
