#pragma once
// The fields one version of a record changed, kept in one column of its
// history row: every field name, old value and new value as its length in
// UTF-16 units, a colon and the text itself, one after another. Lengths
// make any text safe (no escaping) and let a reader find every item without
// searching; a version costs one row however many fields it changed.

#include <QList>
#include <QString>

#include <optional>

namespace qx::server {

struct HistoryChange {
    QString field;
    QString oldValue;
    QString newValue;
    bool operator==(const HistoryChange&) const = default;
};

QString encodeHistoryChanges(const QList<HistoryChange>& changes);
// Adds one field's change to an encoded text, as encodeHistoryChanges does:
// a writer encodes each change as it meets it, without a list in between.
void appendHistoryChange(QString& encoded, const QString& field, const QString& oldValue, const QString& newValue);
// Nothing when the text is not what encodeHistoryChanges writes.
std::optional<QList<HistoryChange>> decodeHistoryChanges(const QString& text);

// The versions one apply made, kept in its own row until they are filed one
// row each: per version its id, operation, record key, field count and
// encoded changes, each an item as above, so that an apply writes one row
// however many records it changed.
struct PendingVersion {
    qint64 id = 0;
    QString operation;
    QString key;
    qint64 fieldCount = 0;
    QString changes;
    bool operator==(const PendingVersion&) const = default;
};

void appendPendingVersion(QString& encoded, qint64 id, QChar operation, const QString& key, qint64 fieldCount,
                          const QString& changes);
// Nothing when the text is not what appendPendingVersion writes.
std::optional<QList<PendingVersion>> decodePendingVersions(const QString& text);

}  // namespace qx::server
