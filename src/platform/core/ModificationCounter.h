#pragma once
// FLAG, the modification counter of every record, counts applied changes
// modulo this value: the screen stamps a change with the next count and the
// server raises the stored count on every change it applies, so both must
// wrap alike (from 999 to 0).

namespace qx {

inline constexpr int kModificationCounterWrap = 1000;

}  // namespace qx
