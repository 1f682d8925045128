#include "core/ValueCodec.h"

#include "platform/core/CodePage.h"

#include <QDateTime>

#include <cmath>

namespace qx::server {

QString argumentText(const Variant& value)
{
    if (value.type() == VarType::CodePage) {
        const CodePageText& text = value.codePageText();
        return codePageBytesToText(text.bytes, text.codePage);
    }
    return varToStr(value);
}

QString rightTrimmed(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace()) --end;
    return end == text.size() ? text : text.left(end);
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
    if (ascii) return int(text.size());
    return int(textToCodePageBytes(text, kDatabaseCodePage).size());
}

namespace {

std::optional<double> numberOf(const Variant& value, QString* problem, const ColumnDef& column)
{
    try {
        if (value.isText()) {
            const QString text = argumentText(value).trimmed();
            if (text.isEmpty()) return 0.0;
            bool ok = false;
            const double d = text.toDouble(&ok);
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
        shown = value.typeName();
    }
    *problem = QStringLiteral("%1: \"%2\" is not a number").arg(column.name, shown);
    return std::nullopt;
}

}  // namespace

std::optional<QVariant> toStoredValue(const Variant& value, const ColumnDef& column, QString* problem)
{
    if (value.isEmptyOrNull()) {
        switch (column.kind) {
        case ColumnKind::Text:
        case ColumnKind::Memo: return QVariant(QString());
        case ColumnKind::Integer: return QVariant(qint64(0));
        case ColumnKind::Real: return QVariant(0.0);
        }
    }
    switch (column.kind) {
    case ColumnKind::Text:
    case ColumnKind::Memo: {
        QString text;
        try {
            // Most values are plain texts: read without a converting copy.
            const QString* plain = value.stringIf();
            text = rightTrimmed(plain ? *plain : argumentText(value));
        } catch (const VariantError&) {
            *problem = QStringLiteral("%1: a %2 is no text").arg(column.name, value.typeName());
            return std::nullopt;
        }
        if (column.kind == ColumnKind::Text) {
            const int bytes = databaseByteLength(text);
            if (bytes > column.size) {
                *problem = QStringLiteral("%1: the text takes %2 bytes, at most %3 fit")
                               .arg(column.name)
                               .arg(bytes)
                               .arg(column.size);
                return std::nullopt;
            }
        }
        return QVariant(text);
    }
    case ColumnKind::Integer: {
        std::optional<double> d = numberOf(value, problem, column);
        if (!d) return std::nullopt;
        if (*d != std::floor(*d) || std::fabs(*d) > 9.0e15) {
            *problem = QStringLiteral("%1: %2 is not a whole number").arg(column.name).arg(*d);
            return std::nullopt;
        }
        return QVariant(qint64(*d));
    }
    case ColumnKind::Real: {
        std::optional<double> d = numberOf(value, problem, column);
        if (!d) return std::nullopt;
        return QVariant(*d);
    }
    }
    return std::nullopt;
}

Variant toPacketValue(const QVariant& value, ColumnKind kind)
{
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
    return QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
}

QString compactNow()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
}

}  // namespace qx::server
