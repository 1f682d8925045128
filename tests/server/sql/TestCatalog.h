#pragma once
// A small company database for the grammar tests: the tables the screens'
// statements name, with stored spellings that differ in case from the texts.

#include "sql/SqlCatalog.h"

#include <QList>
#include <QString>

namespace sqltest {

using qx::sql::ColumnType;

class TestCatalog : public qx::sql::Catalog {
public:
    struct Column {
        QString name;
        ColumnType type;
    };
    struct Table {
        QString name;
        QList<Column> columns;
    };

    TestCatalog();

    bool hasTable(const QString& table) const override { return find(table) != nullptr; }
    QString canonicalTable(const QString& table) const override { return find(table) ? find(table)->name : QString(); }
    bool hasColumn(const QString& table, const QString& column) const override { return findColumn(table, column); }
    ColumnType columnType(const QString& table, const QString& column) const override
    {
        const Column* c = findColumn(table, column);
        return c ? c->type : ColumnType::Unknown;
    }
    QString canonicalColumn(const QString& table, const QString& column) const override
    {
        const Column* c = findColumn(table, column);
        return c ? c->name : QString();
    }
    QStringList columnNames(const QString& table) const override
    {
        QStringList names;
        if (const Table* t = find(table))
            for (const Column& c : t->columns) names.append(c.name);
        return names;
    }

    const QList<Table>& tables() const { return m_tables; }

    // SQL creating the tables. Texts carry no declared size; on PostgreSQL
    // they compare by code point ("C" collation), as SQLite's do.
    QStringList createStatements(bool postgres) const;

private:
    const Table* find(const QString& table) const
    {
        for (const Table& t : m_tables)
            if (t.name.compare(table, Qt::CaseInsensitive) == 0) return &t;
        return nullptr;
    }
    const Column* findColumn(const QString& table, const QString& column) const
    {
        const Table* t = find(table);
        if (!t) return nullptr;
        for (const Column& c : t->columns)
            if (c.name.compare(column, Qt::CaseInsensitive) == 0) return &c;
        return nullptr;
    }

    QList<Table> m_tables;
};

}  // namespace sqltest
