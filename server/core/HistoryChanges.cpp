/*
 * Writes and reads texts of length-prefixed items such as "3:abc", which need no escaping.
 * appendHistoryChange sizes a change's three items at once and writes them in place; appendItem
 * and appendDigits append piece by piece for the pending-version texts. readItem is the one
 * bounded parser every decoder builds on. Pending versions come in two layouts: the first gives
 * each version five items with its id, while the tagged current one gives an operation letter, a
 * key item and changes closed by an empty item, numbering versions from firstId.
 */
#include "core/HistoryChanges.h"

#include <algorithm>

namespace qx::server {

namespace {

// The digits go straight into the text: no number text is made for every
// item.
void appendDigits(QString& out, qint64 number)
{
    // Twenty characters hold any non-negative qint64. Digits come least significant first and are
    // appended reversed: 305 gives '5','0','3', then "305"; the do-while makes 0 give "0".
    char digits[20];
    int count = 0;
    do {
        digits[count++] = char('0' + number % 10);
        number /= 10;
    } while (number > 0);
    while (count > 0) out += QLatin1Char(digits[--count]);
}

void appendItem(QString& out, QStringView text)
{
    // "abc" becomes "3:abc"; an empty text becomes "0:".
    appendDigits(out, text.size());
    out += QLatin1Char(':');
    out += text;
}

qsizetype digitCount(qsizetype number)
{
    qsizetype count = 1;
    // Counts decimal digits: 0 and 9 give 1, 12 gives 2.
    for (; number >= 10; number /= 10) ++count;
    return count;
}

qsizetype itemSize(QStringView text)
{
    // "abc" needs 1 + 1 + 3 = 5 characters for "3:abc".
    return digitCount(text.size()) + 1 + text.size();
}

// Writes an item at `out`, which has room for it; returns where it ends.
QChar* writeItem(QChar* out, QStringView text)
{
    const qsizetype digits = digitCount(text.size());
    qsizetype rest = text.size();
    // Digits are filled from the right: a length of 12 puts '2' at out[1] and '1' at out[0].
    for (qsizetype i = digits - 1; i >= 0; --i, rest /= 10) out[i] = QLatin1Char(char('0' + rest % 10));
    out += digits;
    *out++ = QLatin1Char(':');
    std::copy(text.begin(), text.end(), out);
    return out + text.size();
}

// A number that is not negative as an item of its own.
void appendNumberItem(QString& out, qint64 number)
{
    qsizetype length = 1;
    // The item's length is the digit count of the number: 42 becomes "2:42".
    for (qint64 rest = number / 10; rest > 0; rest /= 10) ++length;
    appendDigits(out, length);
    out += QLatin1Char(':');
    appendDigits(out, number);
}

// The item at `pos`, which moves past it; nothing when it is malformed.
std::optional<QStringView> readItem(QStringView text, qsizetype& pos)
{
    qsizetype length = 0;
    qsizetype digits = 0;
    // Only ASCII digits count, since isDigit also accepts digits of other scripts.
    while (pos < text.size() && text[pos].isDigit() && text[pos].unicode() < 0x80) {
        length = length * 10 + (text[pos].unicode() - '0');
        ++pos;
        // More digits than any length that fits the rest of the text.
        if (++digits > 10 || length > text.size()) return std::nullopt;
    }
    // At least one digit and then a colon are required.
    if (digits == 0 || pos >= text.size() || text[pos] != QLatin1Char(':')) return std::nullopt;
    ++pos;
    // An item longer than the rest of the text is malformed.
    if (length > text.size() - pos) return std::nullopt;
    const QStringView item = text.mid(pos, length);
    pos += length;
    return item;
}

std::optional<qint64> readNumberItem(QStringView text, qsizetype& pos)
{
    const std::optional<QStringView> item = readItem(text, pos);
    // Eighteen digits at most keep number * 10 + digit within qint64.
    if (!item || item->isEmpty() || item->size() > 18) return std::nullopt;
    qint64 number = 0;
    for (const QChar c : *item) {
        if (c.unicode() < '0' || c.unicode() > '9') return std::nullopt;
        number = number * 10 + (c.unicode() - '0');
    }
    return number;
}

std::optional<QList<PendingVersion>> decodeFirstLayout(QStringView text)
{
    QList<PendingVersion> versions;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const std::optional<qint64> id = readNumberItem(text, pos);
        std::optional<QStringView> operation, key, changes;
        std::optional<qint64> fieldCount;
        if (id) operation = readItem(text, pos);
        if (operation) key = readItem(text, pos);
        if (key) fieldCount = readNumberItem(text, pos);
        if (fieldCount) changes = readItem(text, pos);
        // Each read runs only if the one before it succeeded, so one missing item, or an operation
        // not exactly one character long, rejects the whole text. An empty text gives an empty
        // list.
        if (!changes || operation->size() != 1) return std::nullopt;
        versions << PendingVersion{*id, operation->toString(), key->toString(), *fieldCount, changes->toString()};
    }
    return versions;
}

// The changes of the version at `pos` up to the empty item closing them:
// only their lengths are read, the fields are decoded by whoever needs them.
std::optional<QStringView> readOpenChanges(QStringView text, qsizetype& pos, qint64& fieldCount)
{
    // For "4:Name1:a1:b0:" the changes are "4:Name1:a1:b" with fieldCount 1, and pos ends after
    // "0:"; `end` keeps the closing item out of the view.
    const qsizetype start = pos;
    fieldCount = 0;
    for (;;) {
        const qsizetype end = pos;
        const std::optional<QStringView> field = readItem(text, pos);
        if (!field) return std::nullopt;
        if (field->isEmpty()) return text.mid(start, end - start);
        if (!readItem(text, pos) || !readItem(text, pos)) return std::nullopt;
        ++fieldCount;
    }
}

std::optional<QList<PendingVersion>> decodeCurrentLayout(QStringView text, qint64 firstId)
{
    QList<PendingVersion> versions;
    // Reading starts after the tag.
    qsizetype pos = kPendingLayout.size();
    while (pos < text.size()) {
        const QChar operation = text[pos++];
        // A digit here means the text does not follow this layout.
        if (operation.isDigit()) return std::nullopt;
        const std::optional<QStringView> key = readItem(text, pos);
        qint64 fieldCount = 0;
        const std::optional<QStringView> changes = key ? readOpenChanges(text, pos, fieldCount) : std::nullopt;
        if (!changes) return std::nullopt;
        // Ids follow text order: the third version gets firstId + 2.
        versions << PendingVersion{firstId + versions.size(), QString(operation), key->toString(), fieldCount,
                                   changes->toString()};
    }
    return versions;
}

}  // namespace

// A history holds many short items: each field's three are sized at once
// and written in place, not appended piece by piece.
void appendHistoryChange(QString& encoded, QStringView field, QStringView oldValue, QStringView newValue)
{
    const qsizetype start = encoded.size();
    // One resize for all three items, then writeItem fills the room it made.
    encoded.resize(start + itemSize(field) + itemSize(oldValue) + itemSize(newValue));
    writeItem(writeItem(writeItem(encoded.data() + start, field), oldValue), newValue);
}

QString encodeHistoryChanges(const QList<HistoryChange>& changes)
{
    QString out;
    for (const HistoryChange& c : changes) appendHistoryChange(out, c.field, c.oldValue, c.newValue);
    return out;
}

std::optional<QList<HistoryChange>> decodeHistoryChanges(const QString& text)
{
    QList<HistoryChange> changes;
    qsizetype pos = 0;
    while (pos < text.size()) {
        std::optional<QStringView> items[3];
        // A change needs all three items; a trailing partial triple rejects the text.
        for (auto& item : items)
            if (!(item = readItem(text, pos))) return std::nullopt;
        changes << HistoryChange{items[0]->toString(), items[1]->toString(), items[2]->toString()};
    }
    return changes;
}

void openPendingVersion(QString& encoded, QChar operation, QStringView key)
{
    // The tag goes only at the start of an empty text; later versions follow it.
    if (encoded.isEmpty()) encoded += kPendingLayout;
    encoded += operation;
    appendItem(encoded, key);
}

void closePendingVersion(QString& encoded)
{
    // "0:" is the empty item that closes a version's changes.
    encoded += QLatin1String("0:");
}

void appendFirstLayoutVersion(QString& encoded, const PendingVersion& version)
{
    // Id 7, operation "U", key "k1" and 2 fields give "1:71:U2:k11:2", followed by the changes
    // item.
    appendNumberItem(encoded, version.id);
    appendItem(encoded, version.operation);
    appendItem(encoded, version.key);
    appendNumberItem(encoded, version.fieldCount);
    appendItem(encoded, version.changes);
}

std::optional<QList<PendingVersion>> decodePendingVersions(const QString& text, qint64 firstId)
{
    // A first-layout text starts with a digit of its id's length, so it never starts with the tag.
    if (text.startsWith(kPendingLayout)) return decodeCurrentLayout(text, firstId);
    return decodeFirstLayout(text);
}

}  // namespace qx::server
