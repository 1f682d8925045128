#pragma once
// The ORDER BY list built from the chosen sort fields.

#include <QList>
#include <QString>

// One entry of the sort list: label, TAB, SQL name; checked = descending.
struct TSortEntry {
    QString Text;
    bool Descending = false;

    bool operator==(const TSortEntry&) const = default;
};

// The SQL name of an entry: its part after the first TAB (the whole entry
// when it has none), trimmed.
QString SortEntrySqlName(const QString& entryText);

// "T.MB001 asc,T.MB002 desc": each SQL name qualified with the table name
// unless it is one of the extra columns. Entries without a SQL name are
// left out; an empty list gives an empty order.
QString BuildOrderBy(const QList<TSortEntry>& entries, const QString& tableName, const QString& extraColumns);

// The order handed to the caller: the built one, or the key fields when it
// is blank.
QString OrderOrKeyFields(const QString& orderBy, const QString& keyFields);
