#pragma once
// Member lookup for the automation objects that are made once per cell:
// names are compared by length first and in the caller's spelling first, so
// the usual call costs a few comparisons of equal-length names; any other
// spelling still finds its member, as automation names are matched without
// regard to case.

#include <QLatin1StringView>
#include <QString>

#include <initializer_list>

namespace qx::suite {

// The position of name among members, or -1.
inline int memberIndex(const QString& name, std::initializer_list<QLatin1StringView> members)
{
    int index = 0;
    for (QLatin1StringView member : members) {
        if (name.size() == member.size() && name == member) return index;
        ++index;
    }
    index = 0;
    for (QLatin1StringView member : members) {
        if (name.size() == member.size() && name.compare(member, Qt::CaseInsensitive) == 0) return index;
        ++index;
    }
    return -1;
}

}  // namespace qx::suite
