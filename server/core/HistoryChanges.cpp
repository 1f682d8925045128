#include "core/HistoryChanges.h"

namespace qx::server {

namespace {

// The digits go straight into the text: no number text is made for every
// item.
void appendDigits(QString& out, qint64 number)
{
    char digits[20];
    int count = 0;
    do {
        digits[count++] = char('0' + number % 10);
        number /= 10;
    } while (number > 0);
    while (count > 0) out += QLatin1Char(digits[--count]);
}

void appendItem(QString& out, const QString& text)
{
    appendDigits(out, text.size());
    out += QLatin1Char(':');
    out += text;
}

// A number that is not negative as an item of its own.
void appendNumberItem(QString& out, qint64 number)
{
    qsizetype length = 1;
    for (qint64 rest = number / 10; rest > 0; rest /= 10) ++length;
    appendDigits(out, length);
    out += QLatin1Char(':');
    appendDigits(out, number);
}

// The item at `pos`, which moves past it; nothing when it is malformed.
std::optional<QString> readItem(const QString& text, qsizetype& pos)
{
    qsizetype length = 0;
    qsizetype digits = 0;
    while (pos < text.size() && text[pos].isDigit() && text[pos].unicode() < 0x80) {
        length = length * 10 + (text[pos].unicode() - '0');
        ++pos;
        // More digits than any length that fits the rest of the text.
        if (++digits > 10 || length > text.size()) return std::nullopt;
    }
    if (digits == 0 || pos >= text.size() || text[pos] != QLatin1Char(':')) return std::nullopt;
    ++pos;
    if (length > text.size() - pos) return std::nullopt;
    QString item = text.mid(pos, length);
    pos += length;
    return item;
}

std::optional<qint64> readNumberItem(const QString& text, qsizetype& pos)
{
    const std::optional<QString> item = readItem(text, pos);
    if (!item || item->isEmpty() || item->size() > 18) return std::nullopt;
    qint64 number = 0;
    for (const QChar c : *item) {
        if (c.unicode() < '0' || c.unicode() > '9') return std::nullopt;
        number = number * 10 + (c.unicode() - '0');
    }
    return number;
}

}  // namespace

void appendHistoryChange(QString& encoded, const QString& field, const QString& oldValue, const QString& newValue)
{
    appendItem(encoded, field);
    appendItem(encoded, oldValue);
    appendItem(encoded, newValue);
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
        std::optional<QString> items[3];
        for (auto& item : items)
            if (!(item = readItem(text, pos))) return std::nullopt;
        changes << HistoryChange{*items[0], *items[1], *items[2]};
    }
    return changes;
}

void appendPendingVersion(QString& encoded, qint64 id, QChar operation, const QString& key, qint64 fieldCount,
                          const QString& changes)
{
    appendNumberItem(encoded, id);
    encoded += QLatin1String("1:");
    encoded += operation;
    appendItem(encoded, key);
    appendNumberItem(encoded, fieldCount);
    appendItem(encoded, changes);
}

std::optional<QList<PendingVersion>> decodePendingVersions(const QString& text)
{
    QList<PendingVersion> versions;
    qsizetype pos = 0;
    while (pos < text.size()) {
        PendingVersion v;
        const std::optional<qint64> id = readNumberItem(text, pos);
        std::optional<QString> operation, key, changes;
        std::optional<qint64> fieldCount;
        if (id) operation = readItem(text, pos);
        if (operation) key = readItem(text, pos);
        if (key) fieldCount = readNumberItem(text, pos);
        if (fieldCount) changes = readItem(text, pos);
        if (!changes || operation->size() != 1) return std::nullopt;
        versions << PendingVersion{*id, *operation, *key, *fieldCount, *changes};
    }
    return versions;
}

}  // namespace qx::server
