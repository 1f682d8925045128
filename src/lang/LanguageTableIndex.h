#pragma once
// Positions of GB and Big5 characters in the tables of the "Language" file.
// Shared by the table converter and the generator of the file, so that both
// number the characters the same way.

#include <cstdint>

namespace langtable {

// GB2312 first, 94 characters per row, then the GBK extension areas; the
// last index is 22728.
constexpr int kGBIndexCount = 22729;
// Big5: 157 trail bytes per lead byte from 0xA1 up; the last index is 14757.
constexpr int kBig5IndexCount = 14758;

// -1 when the pair has no place in the table.
constexpr int gbIndex(std::uint8_t lead, std::uint8_t trail)
{
    const int L = lead, T = trail;
    if (((L >= 0xA1 && L <= 0xA9) || (L >= 0xB0 && L <= 0xF7)) && T >= 0xA1 && T <= 0xFE) return L * 94 + T - 15295;
    if (T < 0x40) return -1;  // the extension areas start at trail 0x40
    const int t = T - 0x40;
    if (L >= 0x81 && L <= 0xA0 && t <= 190) return t + L * 191 - 16461;
    if (L >= 0xAA && L <= 0xFE && t <= 96) return t + L * 97 - 2200;
    if (L >= 0xA8 && L <= 0xA9 && t <= 96) return t + L * 97 + 6239;
    return -1;
}

constexpr int big5Index(std::uint8_t lead, std::uint8_t trail)
{
    const int L = lead, T = trail;
    int index = -1;
    if (T >= 0x40 && T <= 0x7E)
        index = L * 157 + T - 25341;
    else if (T >= 0xA1 && T <= 0xFE)
        index = L * 157 + T - 25375;
    return index < 0 ? -1 : index;
}

}  // namespace langtable
