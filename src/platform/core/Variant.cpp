/*
 * Holds a dynamically typed value and converts it on demand. Each toX method switches on the held
 * alternative and either converts or throws VariantError with a message naming both types. Dates
 * are stored as fractional day counts from a fixed midnight and converted by dateTimeToDays and
 * daysToDateTime. Arrays sit behind a shared pointer that copies share until arrayRef clones it
 * for a write. VariantArray keeps one or two dimensions with any low bounds over one flat
 * row-major item list.
 */
#include "platform/core/Variant.h"

#include "platform/core/CodePage.h"
#include "platform/core/Dispatch.h"

#include <QLocale>
#include <cmath>

namespace qx {

VariantError::VariantError(const QString& message) : std::runtime_error(message.toStdString()) {}

namespace {

QString noConversion(const Variant& v, const char* target)
{
    return QStringLiteral("Could not convert variant of type (%1) into type (%2)")
        .arg(v.typeName(), QLatin1String(target));
}

// Texts convert to numbers the way a user would type them: surrounding
// blanks allowed, a dot as decimal separator.
bool parseNumber(const QString& text, double& out)
{
    bool ok = false;
    out = text.trimmed().toDouble(&ok);
    return ok;
}

const QDateTime& dayZero()
{
    // UTC has no daylight-saving jumps, so every day in the count is exactly 86400000 ms.
    static const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    return zero;
}

}  // namespace

double dateTimeToDays(const QDateTime& dt)
{
    // The wall-clock fields are read again as UTC, so the local zone and its daylight saving do
    // not shift the count. Noon on day zero gives 0.5.
    QDateTime utcLike(dt.date(), dt.time(), Qt::UTC);
    return double(dayZero().msecsTo(utcLike)) / 86400000.0;
}

QDateTime daysToDateTime(double days)
{
    // Rounding to the nearest millisecond absorbs the binary error of fractions like 1/3 day.
    qint64 ms = qint64(std::llround(days * 86400000.0));
    QDateTime utc = dayZero().addMSecs(ms);
    // The result carries the same wall-clock fields in the default time spec, undoing
    // dateTimeToDays.
    return QDateTime(utc.date(), utc.time());
}

// The array is copied once into shared storage; copies of this variant share that storage until
// arrayRef clones it.
Variant::Variant(const VariantArray& v) : m_value(std::make_shared<VariantArray>(v)) {}

Variant Variant::null()
{
    Variant v;
    v.m_value = NullTag{};
    return v;
}

Variant Variant::fromDate(double dayCount)
{
    Variant v;
    v.m_value = DateTag{dayCount};
    return v;
}

Variant Variant::fromDateTime(const QDateTime& dt)
{
    return fromDate(dateTimeToDays(dt));
}

Variant Variant::fromCodePage(const QByteArray& bytes, int codePage)
{
    return Variant(CodePageText{bytes, codePage});
}

Variant Variant::array(const QList<Variant>& items)
{
    return Variant(VariantArray(items));
}

bool Variant::isNumeric() const
{
    switch (type()) {
    case VarType::Bool:
    case VarType::Int32:
    case VarType::Int64:
    case VarType::Double:
    case VarType::Date: return true;
    default: return false;
    }
}

QString Variant::typeName() const
{
    static const char* names[] = {"Empty", "Null",   "Boolean", "Integer", "Int64",   "Double",
                                  "Date",  "String", "String",  "Array",   "Dispatch"};
    // The name is chosen by the alternative's position in m_value, so this list follows that
    // order. String and CodePage both read as "String".
    return QLatin1String(names[m_value.index()]);
}

QString Variant::toString() const
{
    switch (type()) {
    case VarType::Empty: return QString();
    case VarType::Bool: return std::get<bool>(m_value) ? QStringLiteral("True") : QStringLiteral("False");
    case VarType::Int32: return QString::number(std::get<qint32>(m_value));
    case VarType::Int64: return QString::number(std::get<qint64>(m_value));
    case VarType::Double: return QString::number(std::get<double>(m_value), 'g', 15);
    case VarType::Date: {
        QDateTime dt = daysToDateTime(std::get<DateTag>(m_value).days);
        // A time of exactly midnight is left out, so whole day counts show as a date alone.
        if (dt.time() == QTime(0, 0)) return dt.date().toString(QStringLiteral("yyyy/MM/dd"));
        return dt.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    }
    case VarType::String: return std::get<QString>(m_value);
    case VarType::CodePage: {
        // Read back through the code page's own decoder when the platform
        // knows it; otherwise the bytes as Latin-1 so nothing is lost.
        const CodePageText& t = std::get<CodePageText>(m_value);
        return codePageBytesToText(t.bytes, t.codePage);
    }
    // Null, Array and Object have no text and throw.
    default: throw VariantError(noConversion(*this, "String"));
    }
}

qint64 Variant::toInt64() const
{
    switch (type()) {
    case VarType::Empty: return 0;
    // True converts to -1, not 1; convertToDouble does the same.
    case VarType::Bool: return std::get<bool>(m_value) ? -1 : 0;
    case VarType::Int32: return std::get<qint32>(m_value);
    case VarType::Int64: return std::get<qint64>(m_value);
    case VarType::Double:
    case VarType::Date: {
        double d = toDouble();
        if (!std::isfinite(d) || std::fabs(d) > 9.2e18) throw VariantError(noConversion(*this, "Int64"));
        // The 9.2e18 bound keeps the rounded value inside qint64, whose maximum is about 9.223e18.
        return qint64(std::nearbyint(d));  // round half to even, as the platform does
    }
    case VarType::String:
    case VarType::CodePage: {
        QString text = toString().trimmed();
        bool ok = false;
        // Integer text is tried first, so large values keep every digit a double would lose.
        qint64 n = text.toLongLong(&ok);
        if (ok) return n;
        double d;
        // Decimal text is rounded half to even: " 2.5 " gives 2 and "3.5" gives 4.
        if (parseNumber(text, d) && std::isfinite(d) && std::fabs(d) < 9.2e18) return qint64(std::nearbyint(d));
        throw VariantError(noConversion(*this, "Integer") + QStringLiteral(": '%1'").arg(text));
    }
    default: throw VariantError(noConversion(*this, "Integer"));
    }
}

qint32 Variant::toInt() const
{
    qint64 n = toInt64();
    // A value such as 3000000000 passes toInt64 but throws here.
    if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
        throw VariantError(QStringLiteral("Integer overflow converting %1").arg(n));
    return qint32(n);
}

double Variant::convertToDouble() const
{
    switch (type()) {
    case VarType::Empty: return 0.0;
    case VarType::Bool: return std::get<bool>(m_value) ? -1.0 : 0.0;
    case VarType::Int32: return std::get<qint32>(m_value);
    case VarType::Int64: return double(std::get<qint64>(m_value));
    case VarType::Double: return std::get<double>(m_value);
    case VarType::Date: return std::get<DateTag>(m_value).days;
    case VarType::String:
    case VarType::CodePage: {
        double d;
        if (parseNumber(toString(), d)) return d;
        throw VariantError(noConversion(*this, "Double") + QStringLiteral(": '%1'").arg(toString()));
    }
    default: throw VariantError(noConversion(*this, "Double"));
    }
}

bool Variant::toBool() const
{
    switch (type()) {
    case VarType::Empty: return false;
    case VarType::Bool: return std::get<bool>(m_value);
    case VarType::String:
    case VarType::CodePage: {
        QString text = toString().trimmed();
        // The case-insensitive words come before numbers, so "TRUE" is true and "0" is false.
        // "abc" throws.
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
        double d;
        if (parseNumber(text, d)) return d != 0.0;
        throw VariantError(noConversion(*this, "Boolean"));
    }
    default:
        // Numeric types are true when nonzero; Null, Array and Object throw.
        if (isNumeric()) return toDouble() != 0.0;
        throw VariantError(noConversion(*this, "Boolean"));
    }
}

double Variant::toDate() const
{
    if (type() == VarType::String) {
        QString text = std::get<QString>(m_value).trimmed();
        for (const char* fmt : {"yyyy/MM/dd HH:mm:ss", "yyyy/MM/dd", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd", "yyyyMMdd"}) {
            QDateTime dt = QDateTime::fromString(text, QLatin1String(fmt));
            if (dt.isValid()) return dateTimeToDays(dt);
        }
        throw VariantError(noConversion(*this, "Date") + QStringLiteral(": '%1'").arg(text));
    }
    // Other types take their numeric value as the day count.
    return toDouble();
}

QDateTime Variant::toDateTime() const
{
    return daysToDateTime(toDate());
}

DispatchPtr Variant::toObject() const
{
    // Holding a null Object pointer throws as well.
    if (type() != VarType::Object || !std::get<DispatchPtr>(m_value))
        throw VariantError(QStringLiteral("Variant does not reference an automation object"));
    return std::get<DispatchPtr>(m_value);
}

const CodePageText& Variant::codePageText() const
{
    if (type() != VarType::CodePage) throw VariantError(noConversion(*this, "AnsiString"));
    return std::get<CodePageText>(m_value);
}

const VariantArray& Variant::toArray() const
{
    if (type() != VarType::Array) throw VariantError(QStringLiteral("Variant is not an array"));
    return *std::get<std::shared_ptr<VariantArray>>(m_value);
}

VariantArray& Variant::arrayRef()
{
    if (type() != VarType::Array) throw VariantError(QStringLiteral("Variant is not an array"));
    auto& ptr = std::get<std::shared_ptr<VariantArray>>(m_value);
    // When another variant shares the array, it is cloned here first, so a write through one copy
    // never shows in the others.
    if (ptr.use_count() > 1)  // copies of a variant never share a changed array
        ptr = std::make_shared<VariantArray>(*ptr);
    return *ptr;
}

const Variant& Variant::operator[](int index) const
{
    return toArray().at(index);
}
Variant& Variant::operator[](int index)
{
    return arrayRef().at(index);
}

bool Variant::operator==(const Variant& other) const
{
    // Arrays are compared by their contents; the variant comparison would compare the shared
    // pointers by address.
    if (type() == VarType::Array && other.type() == VarType::Array) return toArray() == other.toArray();
    return m_value == other.m_value;
}

QString varToStr(const Variant& v)
{
    // Null would make toString throw, so Empty and Null both give empty text.
    return v.isEmptyOrNull() ? QString() : v.toString();
}

// ---- VariantArray ---------------------------------------------------------

VariantArray::VariantArray(int low, int high) : m_dims(1), m_low1(low), m_high1(high)
{
    // high = low - 1 is allowed and gives an empty array, as in 0..-1.
    if (high < low - 1) throw VariantError(QStringLiteral("Invalid array bounds %1..%2").arg(low).arg(high));
    m_items.resize(high - low + 1);
}

VariantArray::VariantArray(int low1, int high1, int low2, int high2)
    : m_dims(2), m_low1(low1), m_high1(high1), m_low2(low2), m_high2(high2)
{
    if (high1 < low1 - 1 || high2 < low2 - 1) throw VariantError(QStringLiteral("Invalid array bounds"));
    // The size is multiplied in qsizetype.
    m_items.resize(qsizetype(high1 - low1 + 1) * (high2 - low2 + 1));
}

VariantArray::VariantArray(const QList<Variant>& items)
    : m_dims(1), m_low1(0), m_high1(int(items.size()) - 1), m_items(items)
{}

int VariantArray::lowBound(int dim) const
{
    if (dim < 1 || dim > m_dims) throw VariantError(QStringLiteral("Variant array has no dimension %1").arg(dim));
    return dim == 1 ? m_low1 : m_low2;
}

int VariantArray::highBound(int dim) const
{
    if (dim < 1 || dim > m_dims) throw VariantError(QStringLiteral("Variant array has no dimension %1").arg(dim));
    return dim == 1 ? m_high1 : m_high2;
}

const Variant& VariantArray::at(int index) const
{
    if (m_dims != 1) throw VariantError(QStringLiteral("Two-dimensional array indexed with one index"));
    if (index < m_low1 || index > m_high1)
        throw VariantError(
            QStringLiteral("Variant array index %1 out of bounds %2..%3").arg(index).arg(m_low1).arg(m_high1));
    // Items are stored from offset 0, so with bounds 1..3 index 1 reads m_items[0].
    return m_items[index - m_low1];
}

Variant& VariantArray::at(int index)
{
    // Check through the const path, then write through the detaching one:
    // the item list is shared between copies until one of them changes.
    const VariantArray& self = *this;
    const Variant& checked = self.at(index);
    // The offset is taken from the const data before the non-const m_items access, so it stays a
    // valid index even if that access detaches the list to new storage.
    return m_items[&checked - self.m_items.constData()];
}

int VariantArray::flatIndex(int i, int j) const
{
    if (m_dims != 2) throw VariantError(QStringLiteral("One-dimensional array indexed with two indexes"));
    if (i < m_low1 || i > m_high1 || j < m_low2 || j > m_high2)
        throw VariantError(QStringLiteral("Variant array index [%1,%2] out of bounds").arg(i).arg(j));
    // Row-major layout: with bounds 1..2 by 0..2, [2,1] maps to (2-1)*3 + (1-0) = 4.
    return (i - m_low1) * (m_high2 - m_low2 + 1) + (j - m_low2);
}

const Variant& VariantArray::at(int i, int j) const
{
    return m_items[flatIndex(i, j)];
}
Variant& VariantArray::at(int i, int j)
{
    return m_items[flatIndex(i, j)];
}

void VariantArray::redim(int newHigh)
{
    if (m_dims == 1) {
        if (newHigh < m_low1 - 1) throw VariantError(QStringLiteral("Invalid array bounds"));
        m_high1 = newHigh;
        m_items.resize(newHigh - m_low1 + 1);
        return;
    }
    // Only the last dimension may change while keeping the contents.
    if (newHigh < m_low2 - 1) throw VariantError(QStringLiteral("Invalid array bounds"));
    // Changing the width of a row moves every flat position after the first row, so the
    // overlapping items are copied into a new array rather than resized in place. Going from width
    // 3 to 4 moves [1,0] from flat 3 to flat 4.
    VariantArray grown(m_low1, m_high1, m_low2, newHigh);
    for (int i = m_low1; i <= m_high1; ++i)
        for (int j = m_low2; j <= std::min(m_high2, newHigh); ++j) grown.at(i, j) = at(i, j);
    *this = grown;
}

QList<Variant> VariantArray::toList() const
{
    if (m_dims != 1) throw VariantError(QStringLiteral("Two-dimensional array read as a list"));
    // The bounds are lost: the list always starts at 0.
    return m_items;
}

}  // namespace qx
