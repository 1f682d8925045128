/*
 * Builds an ORDER BY text from the sort-list entries and picks the order handed back. Each entry's
 * SQL name is qualified with the table unless it is a whole word of the extra-column list, then
 * tagged asc or desc; OrderOrKeyFields falls back to the key fields when the built text is blank.
 */
#include "query/OrderBy.h"

#include "query/ConditionLine.h"
#include "query/QueryTexts.h"

#include <QStringList>

QString SortEntrySqlName(const QString& entryText)
{
    const qsizetype tab = entryText.indexOf(QLatin1Char('\t'));
    // For example, "Code\t MB001 " gives "MB001", and an entry with no TAB is used whole after
    // trimming.
    return (tab < 0 ? entryText : entryText.mid(tab + 1)).trimmed();
}

QString BuildOrderBy(const QList<TSortEntry>& entries, const QString& tableName, const QString& extraColumns)
{
    QStringList parts;
    for (const TSortEntry& entry : entries) {
        const QString name = SortEntrySqlName(entry.Text);
        // An entry whose SQL name trims to nothing adds no column and no stray comma.
        if (name.isEmpty()) continue;
        const QString column = IsWholeWordIn(name, extraColumns) ? name : ColumnQualifier(tableName) + name;
        parts << column + (entry.Descending ? QLatin1String(" desc") : QLatin1String(" asc"));
    }
    return parts.join(QLatin1Char(','));
}

QString OrderOrKeyFields(const QString& orderBy, const QString& keyFields)
{
    return orderBy.trimmed().isEmpty() ? keyFields : orderBy;
}
