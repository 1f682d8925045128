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
void appendHistoryChange(QString& encoded, QStringView field, QStringView oldValue, QStringView newValue);
// Nothing when the text is not what encodeHistoryChanges writes.
std::optional<QList<HistoryChange>> decodeHistoryChanges(const QString& text);

// The versions one apply made, kept in its own row until they are filed one
// row each, so that an apply writes one row however many records it changed.
// The text opens with kPendingLayout; then, per version, its operation (one
// letter), its record key as an item, its changes as encodeHistoryChanges
// writes them and an empty item that closes them (no field is nameless).
// Ids are not in the text: an apply's versions have consecutive ids from its
// FIRST_VERSION, in the order of the text. So a writer encodes each version
// straight into the apply's text as it keeps the record, and numbers none.
//
// The first layout, of the rows written before and of an apply whose ids
// could not be consecutive, gives each version as five items: id,
// operation, key, field count and changes. It is read as well.
inline constexpr QLatin1StringView kPendingLayout("V2");

struct PendingVersion {
    qint64 id = 0;
    QString operation;
    QString key;
    qint64 fieldCount = 0;
    QString changes;
    bool operator==(const PendingVersion&) const = default;
};

// Opens a version in the current layout (and the text with its tag when it
// is empty); its changes follow with appendHistoryChange, then
// closePendingVersion.
void openPendingVersion(QString& encoded, QChar operation, QStringView key);
void closePendingVersion(QString& encoded);
// A version in the first layout.
void appendFirstLayoutVersion(QString& encoded, const PendingVersion& version);
// The versions of an apply whose first version has the id `firstId`;
// nothing when the text is not what the writers above write.
std::optional<QList<PendingVersion>> decodePendingVersions(const QString& text, qint64 firstId);

}  // namespace qx::server
