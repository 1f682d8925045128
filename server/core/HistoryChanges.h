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

}  // namespace qx::server
