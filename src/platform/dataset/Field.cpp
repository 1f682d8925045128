/*
 * Implements a dataset column: its value is read and written through the owning dataset's current
 * record, while its presentation settings announce a layout change to the dataset. Text goes two
 * ways: getText uses OnGetText or else the field's formats, and setText uses OnSetText or else
 * setAsString, which parses by field type. Converted values are checked against the field size
 * counted in code page bytes. Two helpers write a read-only field and restore the read-only flag
 * afterwards.
 */
#include "platform/dataset/Field.h"

#include "platform/core/CodePage.h"
#include "platform/core/ValueFormat.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DatabaseError.h"

namespace qx {

namespace {

bool isAscii(const QString& text)
{
    // An ASCII character takes one byte in the code page, so an all-ASCII text needs no encoding
    // to be measured.
    for (QChar c : text)
        if (c.unicode() >= 0x80) return false;
    return true;
}

int codePageLength(const QString& text)
{
    // "abc" measures 3; a text with any other character is encoded in full, since such characters
    // may take more than one byte.
    return isAscii(text) ? int(text.size()) : int(textToCodePageBytes(text, Field::kSizeCodePage).size());
}

// Numbers typed by people may carry blanks and thousands separators.
QString numberText(const QString& text)
{
    // " 1,234 567 " becomes "1234567"; a decimal point is kept.
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    t.remove(QLatin1Char(' '));
    return t;
}

}  // namespace

Field::Field(ClientDataSet* dataSet, const QString& name, FieldType type, int size, FieldKind kind, bool persistent)
    : QObject(dataSet),
      m_dataSet(dataSet),
      m_name(name),
      m_type(type),
      m_kind(kind),
      m_size(size),
      m_persistent(persistent)
{
    // Numeric fields start right-justified.
    if (isNumeric()) m_alignment = taRightJustify;
}

bool Field::isNumeric() const
{
    return m_type == FieldType::Integer || m_type == FieldType::LargeInt || m_type == FieldType::Float;
}

void Field::layoutChanged()
{
    // A field without a dataset changes without announcing anything.
    if (m_dataSet) m_dataSet->announceFieldLayout();
}

void Field::setDisplayLabel(const QString& label)
{
    // Unchanged values return early so no needless layout change reaches the grids.
    if (label == m_displayLabel) return;
    m_displayLabel = label;
    layoutChanged();
}

int Field::displayWidth() const
{
    // A negative width means none was set, so it falls back to a default by type: a String of size
    // 0 gets 20, an Integer 11.
    if (m_displayWidth >= 0) return m_displayWidth;
    switch (m_type) {
    case FieldType::String: return m_size > 0 ? m_size : 20;
    case FieldType::Memo: return 10;
    case FieldType::Boolean: return 5;
    case FieldType::DateTime: return 18;
    case FieldType::Integer: return 11;
    default: return 10;
    }
}

void Field::setDisplayWidth(int width)
{
    if (width == m_displayWidth) return;
    m_displayWidth = width;
    layoutChanged();
}

void Field::setVisible(bool visible)
{
    if (visible == m_visible) return;
    m_visible = visible;
    layoutChanged();
}

void Field::setDisplayFormat(const QString& format)
{
    if (format == m_displayFormat) return;
    m_displayFormat = format;
    layoutChanged();
}

void Field::setAlignment(Alignment alignment)
{
    if (alignment == m_alignment) return;
    m_alignment = alignment;
    layoutChanged();
}

int Field::index() const
{
    // The field's position in its dataset's field list, or -1 without a dataset.
    return m_dataSet ? m_dataSet->fields().indexOf(const_cast<Field*>(this)) : -1;
}

void Field::setIndex(int index)
{
    if (m_dataSet) m_dataSet->moveField(this, index);
}

Variant Field::value() const
{
    // Reads the current record of the dataset.
    return m_dataSet->readFieldValue(*this);
}

Variant Field::oldValue() const
{
    return m_dataSet->readOldFieldValue(*this);
}

bool Field::isNull() const
{
    // An empty value counts as null as well.
    return value().isEmptyOrNull();
}

void Field::setValue(const Variant& value)
{
    m_dataSet->writeFieldValue(*this, value);
}

void Field::conversionError(const QString& text, const char* kind) const
{
    // Always throws, carrying the text as typed together with a numbered message for the same
    // field and text.
    throw DatabaseError(
        QStringLiteral("'%1' is not a valid %2 value for field '%3'").arg(text, QLatin1String(kind), displayLabel()),
        FieldValueMessage(displayLabel(), text));
}

Variant Field::converted(const Variant& value) const
{
    // Empty and null both become null, so an empty text stored in a String field is null.
    if (value.isEmptyOrNull()) return Variant::null();
    try {
        switch (m_type) {
        case FieldType::String:
        case FieldType::Memo: {
            QString text = value.toString();
            // Only a String with a positive size is limited; Memo is not. With size 10, an
            // 11-character ASCII text throws.
            if (m_type == FieldType::String && m_size > 0) {
                int length = codePageLength(text);
                if (length > m_size)
                    throw DatabaseError(QStringLiteral("Value of field '%1' is too long: %2 bytes, at most %3")
                                            .arg(displayLabel())
                                            .arg(length)
                                            .arg(m_size),
                                        FieldTooLongMessage(displayLabel(), m_size));
            }
            return Variant(text);
        }
        // These conversions may throw VariantError, which is turned into a DatabaseError for this
        // field below.
        case FieldType::Integer: return Variant(value.toInt());
        case FieldType::LargeInt: return Variant(value.toInt64());
        case FieldType::Float: return Variant(value.toDouble());
        case FieldType::Boolean: return Variant(value.toBool());
        case FieldType::DateTime: return Variant::fromDate(value.toDate());
        }
    } catch (const VariantError& e) {
        throw DatabaseError(QStringLiteral("Invalid value for field '%1': %2").arg(displayLabel(), e.message()),
                            FieldValueMessage(displayLabel(), value.toString()));
    }
    // Types without a case pass through unchanged.
    return value;
}

QString Field::asString() const
{
    return textOf(value());
}

QString Field::textOf(const Variant& v) const
{
    // Null gives an empty string; Booleans become "True" or "False" and dates go through the
    // Variant date form.
    if (v.isEmptyOrNull()) return QString();
    switch (m_type) {
    case FieldType::Float: return floatToText(v.toDouble());
    case FieldType::Boolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::DateTime: return Variant::fromDate(v.toDate()).toString();
    default: return v.toString();
    }
}

void Field::setAsString(const QString& text)
{
    // Text fields take the input exactly, without trimming.
    if (isText()) {
        setValue(Variant(text));
        return;
    }
    // Blank input clears the field instead of failing to parse.
    const QString t = isNumeric() ? numberText(text) : text.trimmed();
    if (t.isEmpty()) {
        clear();
        return;
    }
    bool ok = false;
    switch (m_type) {
    case FieldType::Integer: {
        qint32 n = t.toInt(&ok);
        // The error quotes the text as typed, not the cleaned text.
        if (!ok) conversionError(text, "integer");
        setValue(Variant(n));
        break;
    }
    case FieldType::LargeInt: {
        qint64 n = t.toLongLong(&ok);
        if (!ok) conversionError(text, "integer");
        setValue(Variant(n));
        break;
    }
    case FieldType::Float: {
        double d = t.toDouble(&ok);
        if (!ok) conversionError(text, "floating point");
        setValue(Variant(d));
        break;
    }
    case FieldType::Boolean: {
        const QString l = t.toLower();
        // Matched after lowercasing, so "Yes" and "Y" give true and "NO" gives false; anything
        // else fails.
        if (l == QLatin1String("true") || l == QLatin1String("t") || l == QLatin1String("yes") ||
            l == QLatin1String("y") || l == QLatin1String("1"))
            setValue(Variant(true));
        else if (l == QLatin1String("false") || l == QLatin1String("f") || l == QLatin1String("no") ||
                 l == QLatin1String("n") || l == QLatin1String("0"))
            setValue(Variant(false));
        else
            conversionError(text, "boolean");
        break;
    }
    case FieldType::DateTime: {
        try {
            // Parsing goes through the Variant date conversion; its failure becomes a field error.
            setValue(Variant::fromDate(Variant(t).toDate()));
        } catch (const VariantError&) {
            conversionError(text, "date and time");
        }
        break;
    }
    // Other types store the untrimmed text.
    default: setValue(Variant(text));
    }
}

qint32 Field::asInteger() const
{
    Variant v = value();
    if (v.isEmptyOrNull()) return 0;
    // A blank text counts as 0 rather than a conversion error.
    if (isText() && v.toString().trimmed().isEmpty()) return 0;
    try {
        return v.toInt();
    } catch (const VariantError&) {
        conversionError(v.toString(), "integer");
    }
}

double Field::asFloat() const
{
    Variant v = value();
    if (v.isEmptyOrNull()) return 0.0;
    if (isText() && v.toString().trimmed().isEmpty()) return 0.0;
    try {
        // Text fields drop separators first, so "1,234.5" reads as 1234.5; asInteger does no such
        // cleaning.
        return isText() ? Variant(numberText(v.toString())).toDouble() : v.toDouble();
    } catch (const VariantError&) {
        conversionError(v.toString(), "floating point");
    }
}

bool Field::asBoolean() const
{
    Variant v = value();
    if (v.isEmptyOrNull()) return false;
    try {
        return v.toBool();
    } catch (const VariantError&) {
        conversionError(v.toString(), "boolean");
    }
}

QDateTime Field::asDateTime() const
{
    Variant v = value();
    if (v.isEmptyOrNull()) return QDateTime();
    try {
        return v.toDateTime();
    } catch (const VariantError&) {
        conversionError(v.toString(), "date and time");
    }
}

void Field::setAsDateTime(const QDateTime& value)
{
    // An invalid date-time stores null.
    setValue(value.isValid() ? Variant::fromDateTime(value) : Variant::null());
}

QString Field::formattedText(bool displayText) const
{
    Variant v = value();
    if (v.isEmptyOrNull()) return QString();
    switch (m_type) {
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Float: {
        // Editing uses the edit format; without one, the display format.
        const QString& format = (displayText || m_editFormat.isEmpty()) ? m_displayFormat : m_editFormat;
        if (format.isEmpty()) return textOf(v);
        return formatFloat(format, v.toDouble());
    }
    case FieldType::DateTime:
        // Dates use the display format only for display text; the edit text is the plain date
        // text.
        return displayText && !m_displayFormat.isEmpty() ? formatDateTime(m_displayFormat, v.toDate()) : textOf(v);
    default: return textOf(v);
    }
}

QString Field::getText(bool displayText) const
{
    if (m_onGetText) {
        QString text;
        // The handler starts from an empty text and fully replaces the formatting; const_cast lets
        // it take a non-const field.
        m_onGetText(const_cast<Field&>(*this), text, displayText);
        return text;
    }
    return formattedText(displayText);
}

void Field::setText(const QString& text)
{
    if (m_onSetText)
        m_onSetText(*this, text);
    else
        setAsString(text);
}

bool Field::canModify() const
{
    // Read-only and calculated fields, and fields without a dataset, refuse; every other field
    // follows the dataset.
    if (m_readOnly || !m_dataSet || m_kind == fkCalculated) return false;
    return m_dataSet->canModify();
}

void Field::focusControl()
{
    if (m_dataSet) m_dataSet->focusFieldControl(this);
}

QString Field::fitToSize(const QString& text) const
{
    // Text that already fits is returned unchanged.
    if (m_type != FieldType::String || m_size <= 0 || codePageLength(text) <= m_size) return text;
    const QByteArray bytes = textToCodePageBytes(text, kSizeCodePage);
    // A lead byte (0x81..0xFE) starts a two-byte character in code page 936.
    int cut = 0;
    while (cut < bytes.size()) {
        int width = uchar(bytes[cut]) >= 0x81 && uchar(bytes[cut]) <= 0xFE ? 2 : 1;
        // Stops before a character that would cross the limit: with size 5 and bytes a, b, then
        // two two-byte characters, the cut lands at 4.
        if (cut + width > m_size) break;
        cut += width;
    }
    return codePageBytesToText(bytes.left(cut), kSizeCodePage);
}

void setValueLiftingReadOnly(Field& field, const Variant& value)
{
    // The read-only flag is restored whether the write succeeds or throws.
    const bool wasReadOnly = field.isReadOnly();
    field.setReadOnly(false);
    try {
        field.setValue(value);
    } catch (...) {
        field.setReadOnly(wasReadOnly);
        throw;
    }
    field.setReadOnly(wasReadOnly);
}

void setTextLiftingReadOnly(Field& field, const QString& text)
{
    // Same as above for text, so OnSetText and the field's parsing run with the flag lifted.
    const bool wasReadOnly = field.isReadOnly();
    field.setReadOnly(false);
    try {
        field.setText(text);
    } catch (...) {
        field.setReadOnly(wasReadOnly);
        throw;
    }
    field.setReadOnly(wasReadOnly);
}

}  // namespace qx
