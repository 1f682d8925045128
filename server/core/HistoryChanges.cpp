#include "core/HistoryChanges.h"

namespace qx::server {

namespace {

// The length's digits go straight into the text: no number text is made
// for every item.
void appendItem(QString& out, const QString& text)
{
    char digits[20];
    int count = 0;
    qsizetype length = text.size();
    do {
        digits[count++] = char('0' + length % 10);
        length /= 10;
    } while (length > 0);
    while (count > 0) out += QLatin1Char(digits[--count]);
    out += QLatin1Char(':');
    out += text;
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

}  // namespace qx::server
