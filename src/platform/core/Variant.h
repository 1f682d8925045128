#pragma once
// Variant: the self-describing value that crosses every late-bound call
// (automation members, server methods, dataset requests). Unassigned and
// Null are distinct; arrays carry their own bounds and may nest.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <stdexcept>
#include <variant>

namespace qx {

class Dispatch;
class VariantArray;
using DispatchPtr = std::shared_ptr<Dispatch>;

// Raised for conversions that cannot be made (Null to a number, "abc" to an
// integer, an array to a text ...).
class VariantError : public std::runtime_error {
public:
    explicit VariantError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

enum class VarType {
    Empty,  // unassigned
    Null,
    Bool,
    Int32,
    Int64,
    Double,
    Date,      // days since 1899-12-30, fraction is the time of day
    String,    // Unicode text
    CodePage,  // bytes of a text in a byte code page (936, 950 ...)
    Array,
    Object  // automation object
};

// A text held as bytes of a code page: what a wide-to-code-page conversion
// produces and what the code-page-to-wide conversion reads.
struct CodePageText {
    QByteArray bytes;
    int codePage = 0;
    bool operator==(const CodePageText&) const = default;
};

class Variant {
public:
    Variant() = default;  // Empty
    Variant(bool v) : m_value(v) {}
    Variant(int v) : m_value(qint32(v)) {}
    Variant(qint64 v) : m_value(v) {}
    Variant(double v) : m_value(v) {}
    Variant(const QString& v) : m_value(v) {}
    Variant(QString&& v) : m_value(std::move(v)) {}
    Variant(const char* v) : m_value(QString::fromUtf8(v)) {}
    Variant(const CodePageText& v) : m_value(v) {}
    Variant(const VariantArray& v);
    Variant(DispatchPtr v) : m_value(std::move(v)) {}

    static Variant null();
    static Variant fromDate(double dayCount);
    static Variant fromDateTime(const QDateTime& dt);
    static Variant fromCodePage(const QByteArray& bytes, int codePage);
    // Builds a one-dimensional array with bounds 0..n-1.
    static Variant array(const QList<Variant>& items);

    // Inline: every conversion and check asks it, on every value that crosses a call.
    VarType type() const { return static_cast<VarType>(m_value.index()); }
    bool isEmpty() const { return type() == VarType::Empty; }
    bool isNull() const { return type() == VarType::Null; }
    bool isEmptyOrNull() const { return isEmpty() || isNull(); }
    bool isArray() const { return type() == VarType::Array; }
    bool isObject() const { return type() == VarType::Object; }
    bool isText() const { return type() == VarType::String || type() == VarType::CodePage; }
    bool isNumeric() const;
    QString typeName() const;

    // Conversions in the manner late-bound callers expect: Empty gives the
    // zero value; Null, arrays and non-numeric texts raise VariantError.
    QString toString() const;
    qint32 toInt() const;
    qint64 toInt64() const;
    // The stored double and integer inline: a fetched row's every number asks.
    double toDouble() const
    {
        if (const double* d = std::get_if<double>(&m_value)) return *d;
        if (const qint32* i = std::get_if<qint32>(&m_value)) return *i;
        return convertToDouble();
    }
    bool toBool() const;
    double toDate() const;
    QDateTime toDateTime() const;
    DispatchPtr toObject() const;              // raises when not an object
    const CodePageText& codePageText() const;  // raises when not CodePage
    // The text held, without a copy; nullptr unless the variant is a String.
    const QString* stringIf() const { return std::get_if<QString>(&m_value); }
    QString* stringIf() { return std::get_if<QString>(&m_value); }

    const VariantArray& toArray() const;  // raises when not an array
    VariantArray& arrayRef();             // raises when not an array; detaches

    // Element access of one-dimensional arrays, by the array's own index.
    const Variant& operator[](int index) const;
    Variant& operator[](int index);

    bool operator==(const Variant& other) const;
    bool operator!=(const Variant& other) const { return !(*this == other); }

private:
    double convertToDouble() const;
    struct NullTag {
        bool operator==(const NullTag&) const { return true; }
    };
    struct DateTag {
        double days;
        bool operator==(const DateTag&) const = default;
    };
    using Value = std::variant<std::monostate, NullTag, bool, qint32, qint64, double, DateTag, QString, CodePageText,
                               std::shared_ptr<VariantArray>, DispatchPtr>;
    Value m_value;
};

using VariantList = QList<Variant>;

}  // namespace qx

// Every alternative a Variant holds moves by its bytes (no alternative points
// into itself), so lists of them grow and shift by memmove.
Q_DECLARE_TYPEINFO(qx::Variant, Q_RELOCATABLE_TYPE);

namespace qx {

// Text of a variant as the lenient conversion gives it: Null and Empty
// become "", everything else as toString().
QString varToStr(const Variant& v);

// A one- or two-dimensional array with its own lower and upper bounds.
class VariantArray {
public:
    VariantArray() = default;
    VariantArray(int low, int high);                         // 1-D
    VariantArray(int low1, int high1, int low2, int high2);  // 2-D
    explicit VariantArray(const QList<Variant>& items);      // 1-D from 0

    int dimCount() const { return m_dims; }
    int lowBound(int dim = 1) const;
    int highBound(int dim = 1) const;
    int count(int dim = 1) const { return highBound(dim) - lowBound(dim) + 1; }

    const Variant& at(int index) const;
    Variant& at(int index);
    const Variant& at(int i, int j) const;
    Variant& at(int i, int j);

    // Grows or shrinks the last dimension (ReDim Preserve).
    void redim(int newHigh);
    QList<Variant> toList() const;  // 1-D only, in index order
    const QList<Variant>& raw() const { return m_items; }
    QList<Variant>& raw() { return m_items; }

    bool operator==(const VariantArray&) const = default;

private:
    int flatIndex(int i, int j) const;
    int m_dims = 1;
    int m_low1 = 0, m_high1 = -1, m_low2 = 0, m_high2 = -1;
    QList<Variant> m_items;
};

// Day counts of the date type: 0 is 1899-12-30.
double dateTimeToDays(const QDateTime& dt);
QDateTime daysToDateTime(double days);

}  // namespace qx
