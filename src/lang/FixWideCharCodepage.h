#pragma once
// The extended Big5 mapping: Big5 codes that the standard code page 950
// lacks, given fixed places in Unicode.
//
//   lead 0x81..0xFE, trail 0x80..0xA0   <->  (trail + 0x20) * 256 + (lead - 0x80)   U+A001..U+C07E
//   lead 0xA3, trail 0xC0..0xDF         <->  trail + 0xC041                         U+C101..U+C120
//   lead 0xA3, trail 0xE1..0xFE         <->  trail + 0xC041                         U+C122..U+C13F
//
// While installed it applies, in both directions, to every conversion of
// the process for code page 950 and for the default code page (0). It is
// installed when the library loads on a Big5 system unless the registry
// value "UseKBIG5" is "0", and removed when the library unloads.

#include <cstdint>
#include <optional>
#include <utility>

namespace kbig5 {

// The Unicode character of an extended Big5 pair, if it is one.
std::optional<char16_t> toUnicode(std::uint8_t lead, std::uint8_t trail);
// The Big5 pair (lead, trail) of a character of the extended ranges, if it is one.
std::optional<std::pair<std::uint8_t, std::uint8_t>> toBig5(char16_t ch);

// True on a Big5 system (ANSI code page 950) when "UseKBIG5" under the
// host's registry key is not "0"; a missing key or value counts as on.
bool wanted();

void install();
void remove();
bool installed();

}  // namespace kbig5
