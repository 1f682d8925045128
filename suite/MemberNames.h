#pragma once
// Member lookup for the automation objects that answer a call per cell:
// names are told apart by length and first letter, and the one candidate
// left is compared character by character with the ASCII letters folded, so
// the usual call costs one comparison and no string is made; automation
// names are matched without regard to case.

#include <QLatin1StringView>
#include <QString>

#include <array>
#include <cstddef>

namespace qx::suite {

// Whether name is member, an ASCII name, in any letter case.
inline bool spellsMember(const QString& name, QLatin1StringView member)
{
    const qsizetype n = member.size();
    if (name.size() != n) return false;
    if (n == 0) return true;
    const QChar* given = name.constData();
    // A different first letter tells most members of a length apart.
    const char16_t first = given[0].unicode();
    if (first < 0x80 && (first | 0x20) != char16_t(uchar(member.data()[0]) | 0x20)) return false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = given[i].unicode();
        const char m = member.data()[i];
        if (c == char16_t(m)) continue;
        // Beyond ASCII only Unicode's own folding can tell (a Kelvin sign
        // is a "k").
        if (c >= 0x80) return name.compare(member, Qt::CaseInsensitive) == 0;
        const bool letter = (m | 0x20) >= 'a' && (m | 0x20) <= 'z';
        if (!letter || (c | 0x20) != char16_t(m | 0x20)) return false;
    }
    return true;
}

// The position of name among members, or -1. A class's members are a
// table made once, not a list built at every call.
template <std::size_t N>
int memberIndex(const QString& name, const std::array<QLatin1StringView, N>& members)
{
    for (std::size_t i = 0; i < N; ++i)
        if (spellsMember(name, members[i])) return int(i);
    return -1;
}

}  // namespace qx::suite
