/*
 * Parses a required-field list into one entry per dataset, merging repeated datasets and fields,
 * then writes it back joined by ";". AddRequiredFields merges by appending the new spec to the
 * current list and reparsing the whole text.
 */
#include "forms/framework/BaseFieldLists.h"

#include <QList>
#include <QStringList>

namespace {

struct Entry {
    QString dataSet;
    QStringList fields;
};

// Trims each name and appends it only when no name equal without case is already there, so "Code,
// code" keeps just "Code".
void AppendUnique(QStringList& into, const QStringList& names)
{
    for (const QString& raw : names) {
        const QString name = raw.trimmed();
        if (!name.isEmpty() && !into.contains(name, Qt::CaseInsensitive)) into.append(name);
    }
}

}  // namespace

QString MergeRequiredFields(const QString& spec)
{
    QList<Entry> entries;
    for (const QString& item : spec.split(QLatin1Char(';'))) {
        const int colon = item.indexOf(QLatin1Char(':'));
        if (colon < 0) continue;
        const QString dataSet = item.left(colon).trimmed();
        const QString fieldPart = item.mid(colon + 1).trimmed();
        if (dataSet.isEmpty() || fieldPart.isEmpty()) continue;

        Entry entry{dataSet, {}};
        // A dataset named again is taken out of entries with its fields and re-added at the end
        // under the newer spelling: "A:x;B:y;a:z" gives "B:y;a:x,z".
        for (int i = 0; i < entries.size(); ++i) {
            if (entries[i].dataSet.compare(dataSet, Qt::CaseInsensitive) == 0) {
                entry.fields = entries.takeAt(i).fields;
                break;
            }
        }
        AppendUnique(entry.fields, fieldPart.split(QLatin1Char(',')));
        if (!entry.fields.isEmpty()) entries.append(entry);
    }
    QStringList items;
    for (const Entry& e : entries) items.append(e.dataSet + QLatin1Char(':') + e.fields.join(QLatin1Char(',')));
    return items.join(QLatin1Char(';'));
}

QString AddRequiredFields(const QString& current, const QString& spec)
{
    // With an empty current the leading item has no ":" and is skipped.
    return MergeRequiredFields(current + QLatin1Char(';') + spec);
}
