/*
 * Converts between client variants and stored column values. storeValue decodes code-page texts
 * through argumentText, right-trims them and checks their byte length in code page 936, or parses
 * numbers through numberOf, and on a misfit writes the reason to *problem. toPacketValue and
 * toPacketInteger turn stored values back for packets, and compactToday and compactNow give the
 * compact date stamps, the day cached per thread.
 */
#include "core/ValueCodec.h"

#include "platform/core/CodePage.h"

#include <QDateTime>

#include <cmath>

namespace qx::server {

QString argumentText(const Variant& value)
{
    // Code-page byte texts are decoded with their own code page; every other type goes through
    // varToStr.
    if (value.type() == VarType::CodePage) {
        const CodePageText& text = value.codePageText();
        return codePageBytesToText(text.bytes, text.codePage);
    }
    return varToStr(value);
}

QString rightTrimmed(const QString& text)
{
    const QStringView trimmed = rightTrimmed(QStringView(text));
    // Returns the same string when nothing was trimmed, so no new copy is made.
    return trimmed.size() == text.size() ? text : trimmed.toString();
}

QStringView rightTrimmed(QStringView text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace()) --end;
    return text.first(end);
}

int databaseByteLength(const QString& text)
{
    // One code unit takes at least one and at most two bytes in code page
    // 936, so most texts are settled without converting them.
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    // An all-ASCII text takes one byte per code unit: "abc" counts 3.
    if (ascii) return int(text.size());
    return int(textToCodePageBytes(text, kDatabaseCodePage).size());
}

namespace {

std::optional<double> numberOf(const Variant& value, QString* problem, const ColumnDef& column)
{
    try {
        if (value.isText()) {
            const QString text = argumentText(value).trimmed();
            // A blank text counts as zero, so "  " stored into a number column gives 0.
            if (text.isEmpty()) return 0.0;
            bool ok = false;
            const double d = text.toDouble(&ok);
            // Infinite results are refused along with unparsable ones and fall to the message
            // below.
            if (ok && std::isfinite(d)) return d;
        } else if (value.isNumeric() || value.type() == VarType::Bool || value.type() == VarType::Date) {
            const double d = value.toDouble();
            if (std::isfinite(d)) return d;
        }
    } catch (const VariantError&) {}
    QString shown;
    try {
        shown = argumentText(value);
    } catch (const VariantError&) {
        // When even the text cannot be made, the message shows the type name instead.
        shown = value.typeName();
    }
    *problem = QStringLiteral("%1: \"%2\" is not a number").arg(column.name, shown);
    return std::nullopt;
}

}  // namespace

std::optional<QVariant> toStoredValue(const Variant& value, const ColumnDef& column, QString* problem)
{
    QVariant stored;
    if (!storeValue(value, column, stored, problem)) return std::nullopt;
    return stored;
}

bool storeValue(const Variant& value, const ColumnDef& column, QVariant& stored, QString* problem)
{
    const QString* plain = value.stringIf();  // most values: asked first, the rest of the tests spared
    // Null and Empty of any non-string type take the column's neutral value: an empty text, 0 or
    // 0.0.
    if (!plain && value.isEmptyOrNull()) {
        switch (column.kind) {
        case ColumnKind::Text:
        case ColumnKind::Memo: stored.setValue(QString()); return true;
        case ColumnKind::Integer: stored.setValue(qint64(0)); return true;
        case ColumnKind::Real: stored.setValue(0.0); return true;
        }
    }
    switch (column.kind) {
    case ColumnKind::Text:
    case ColumnKind::Memo: {
        // Most values are plain texts that need no trimming: stored as they
        // came, without converting copies.
        QString converted;
        const QString* text = plain;
        // A non-string value, or a string with trailing white space, is converted: "ab  " becomes
        // "ab" in converted, and text then points there.
        if (!text || rightTrimmed(QStringView(*text)).size() != text->size()) {
            try {
                converted = rightTrimmed(argumentText(value));
            } catch (const VariantError&) {
                *problem = QStringLiteral("%1: a %2 is no text").arg(column.name, value.typeName());
                return false;
            }
            text = &converted;
        }
        // Only Text columns are limited by size; Memo values are stored at any length.
        if (column.kind == ColumnKind::Text) {
            const int bytes = databaseByteLength(*text);
            if (bytes > column.size) {
                *problem = QStringLiteral("%1: the text takes %2 bytes, at most %3 fit")
                               .arg(column.name)
                               .arg(bytes)
                               .arg(column.size);
                return false;
            }
        }
        stored.setValue(*text);
        return true;
    }
    case ColumnKind::Integer: {
        std::optional<double> d = numberOf(value, problem, column);
        if (!d) return false;
        // Fractions and magnitudes above 9e15 fail: 2.5 is refused, while "42" becomes 42.
        if (*d != std::floor(*d) || std::fabs(*d) > 9.0e15) {
            *problem = QStringLiteral("%1: %2 is not a whole number").arg(column.name).arg(*d);
            return false;
        }
        stored.setValue(qint64(*d));
        return true;
    }
    case ColumnKind::Real: {
        std::optional<double> d = numberOf(value, problem, column);
        if (!d) return false;
        stored.setValue(*d);
        return true;
    }
    }
    // Reached only for a kind outside the four handled.
    return false;
}

Variant toPacketValue(const QVariant& value, ColumnKind kind)
{
    // A NULL from the database travels as a null variant, whatever the column's kind.
    if (value.isNull()) return Variant::null();
    switch (kind) {
    case ColumnKind::Text:
    case ColumnKind::Memo: return Variant(value.toString());
    case ColumnKind::Integer: return toPacketInteger(value.toLongLong());
    case ColumnKind::Real: return Variant(value.toDouble());
    }
    return Variant();
}

Variant toPacketInteger(qint64 n)
{
    // 5 travels as Int32, 3000000000 as Int64.
    if (n >= INT32_MIN && n <= INT32_MAX) return Variant(int(n));
    return Variant(n);
}

FieldType packetFieldType(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Text: return FieldType::String;
    case ColumnKind::Memo: return FieldType::Memo;
    case ColumnKind::Integer: return FieldType::Integer;
    case ColumnKind::Real: return FieldType::Float;
    }
    return FieldType::String;
}

QString compactToday()
{
    // Every change is stamped with the day: the calendar (a time zone look-up
    // under a process-wide lock) is read again only when the clock leaves
    // the local day last read, per thread.
    struct Day {
        qint64 startMs = 0, endMs = 0;
        QString text;
    };
    thread_local Day day;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The zero-initialised range makes the first call on each thread read the calendar; a clock
    // set back before the cached day reads it again too.
    if (now < day.startMs || now >= day.endMs) {
        const QDate today = QDate::currentDate();
        day.startMs = today.startOfDay().toMSecsSinceEpoch();
        day.endMs = today.addDays(1).startOfDay().toMSecsSinceEpoch();
        day.text = today.toString(QStringLiteral("yyyyMMdd"));
    }
    return day.text;
}

QString compactNow()
{
    // Unlike compactToday, this reads clock and calendar on every call; the text has 17
    // characters, down to the millisecond.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
}

}  // namespace qx::server
