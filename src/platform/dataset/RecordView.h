#pragma once
// The values of one record as they lie in the store, for readers that go
// through every record (an export): a text is a view on one buffer of
// characters the view keeps from record to record, a number or a flag a
// plain value. Only a value of another kind, and a value read through its
// field, is built as a Variant.

#include "platform/core/Variant.h"

#include <QStringView>

#include <algorithm>
#include <vector>

namespace qx {

class RecordView {
public:
    enum class Kind : quint8 {
        Null,     // Null (an unassigned value is a Value)
        Bool,     // flag()
        Integer,  // a 32-bit integer, as number()
        Double,   // number()
        Text,     // text(), the empty text too
        Value     // any other value, as value()
    };

    // Makes room for `count` values, all Null, and forgets the texts of the
    // record before; the buffers are kept.
    void reset(int count)
    {
        m_values.assign(size_t(count), {});
        m_used = 0;
    }
    int size() const { return int(m_values.size()); }

    Kind kind(int i) const { return m_values[size_t(i)].kind; }
    bool flag(int i) const { return m_values[size_t(i)].flag; }
    double number(int i) const { return m_values[size_t(i)].number; }
    QStringView text(int i) const
    {
        const Slot& s = m_values[size_t(i)];
        return {m_chars.data() + s.start, s.length};
    }
    const Variant& value(int i) const { return m_variants[size_t(i)]; }
    // The value as a Variant, whatever its kind.
    Variant toVariant(int i) const;

    void setBool(int i, bool flag) { m_values[size_t(i)] = {Kind::Bool, flag, 0.0, 0, 0}; }
    void setInteger(int i, qint32 number) { m_values[size_t(i)] = {Kind::Integer, false, double(number), 0, 0}; }
    void setDouble(int i, double number) { m_values[size_t(i)] = {Kind::Double, false, number, 0, 0}; }
    // Room for a text of `length` characters as value `i`: returns where its
    // characters go, valid until the next text is added.
    char16_t* addText(int i, qsizetype length)
    {
        if (m_used + length > qsizetype(m_chars.size()))
            m_chars.resize(std::max(size_t(m_used + length), m_chars.size() * 2 + 256));
        m_values[size_t(i)] = {Kind::Text, false, 0.0, m_used, length};
        m_used += length;
        return m_chars.data() + m_used - length;
    }
    void setValue(int i, Variant value);

private:
    struct Slot {
        Kind kind = Kind::Null;
        bool flag = false;
        double number = 0.0;
        qsizetype start = 0;  // of a text, in m_chars
        qsizetype length = 0;
    };
    std::vector<Slot> m_values;
    std::vector<char16_t> m_chars;  // the texts of the record, one after another
    qsizetype m_used = 0;
    std::vector<Variant> m_variants;  // by value, those of kind Value
};

}  // namespace qx
