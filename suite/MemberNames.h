#pragma once
// Member lookup for the automation objects that answer a call per cell:
// names are compared by length first and then character by character with
// the ASCII letters folded, in one pass, so the usual call costs a few
// comparisons of equal-length names and no string is made; automation names
// are matched without regard to case.

#include <QLatin1StringView>
#include <QString>

#include <initializer_list>

namespace qx::suite {

// Whether name is member, an ASCII name, in any letter case.
inline bool spellsMember(const QString& name, QLatin1StringView member)
{
    if (name.size() != member.size()) return false;
    const QChar* given = name.constData();
    for (qsizetype i = 0; i < member.size(); ++i) {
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

// The position of name among members, or -1.
inline int memberIndex(const QString& name, std::initializer_list<QLatin1StringView> members)
{
    int index = 0;
    for (QLatin1StringView member : members) {
        if (spellsMember(name, member)) return index;
        ++index;
    }
    return -1;
}

}  // namespace qx::suite
