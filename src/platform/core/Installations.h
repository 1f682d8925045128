#pragma once
// A stack of things a part of the program installs for as long as it lives
// (message texts, a log writer): the newest answers, and removing one gives
// the answer back to the one installed before it, in whatever order they go.

#include <algorithm>
#include <utility>
#include <vector>

namespace qx {

template <class T>
class Installations {
public:
    // Returns the ticket that removes it again.
    int install(T value)
    {
        m_list.push_back({++m_lastTicket, std::move(value)});
        return m_lastTicket;
    }
    void remove(int ticket)
    {
        std::erase_if(m_list, [ticket](const Entry& entry) { return entry.ticket == ticket; });
    }
    // The newest installation; nullptr when there is none.
    const T* newest() const { return m_list.empty() ? nullptr : &m_list.back().value; }

private:
    struct Entry {
        int ticket;
        T value;
    };
    std::vector<Entry> m_list;
    int m_lastTicket = 0;
};

}  // namespace qx
