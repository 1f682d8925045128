#pragma once
// The user's rights as a set of elements 0..63, and how the login's
// POWER_DATA text turns into it. Pure logic: no widgets, no services.
//
// POWER_DATA is a comma-separated list of fields F0, F1, ...:
//   F1 "Y"/"y"  record-level rights on (element 30)
//   F2 "Y"/"y"  ... for the user's group too (element 31)
//   F3          the user's own records, by character position (1-based):
//               2 change (38), 3 delete (39), 4 (40), 5 (41), 6 print (42),
//               7 first amount group "Y" full (32) / "R" read-only (34),
//               8 second amount group "Y" (33) / "R" (35), 9 add (36),
//               10 (43), 11 (44), 12 (45)
//   F4          records of the user's group, positions 1..7 → 46..52
//   F5          records of other users, positions 1..7 → 53..59
// Query (37) is always granted once POWER_DATA is present. Fields F0 and
// position 1 of F3 carry nothing; a missing or short field adds nothing;
// only an upper-case "Y" (or "R") counts in F3 to F5.

#include <QString>
#include <QtGlobal>

namespace UserRights {

// Elements From..To inclusive.
constexpr quint64 range(int from, int to)
{
    quint64 bits = 0;
    for (int n = from; n <= to; ++n) bits |= quint64(1) << n;
    return bits;
}

constexpr bool has(quint64 rights, int element)
{
    return element >= 0 && element < 64 && (rights >> element) & 1;
}

// Well-known elements.
enum Element : int {
    kRecordRights = 30,
    kGroupRecordRights = 31,
    kFirstAmountFull = 32,
    kSecondAmountFull = 33,
    kFirstAmountReadOnly = 34,
    kSecondAmountReadOnly = 35,
    kAdd = 36,
    kQuery = 37,
    kChangeOwn = 38,
    kDeleteOwn = 39,
    kPrintOwn = 42,
    kGroupFirst = 46,
    kChangeGroup = 47,
    kDeleteGroup = 48,
    kPrintGroup = 51,
    kOthersFirst = 53,
    kChangeOthers = 54,
    kDeleteOthers = 55,
    kPrintOthers = 58,
};

// What nothing-permitted looks like: elements 15..29.
constexpr quint64 kNoRights = range(15, 29);

// The rights of a non-empty POWER_DATA text; for an empty one, kNoRights
// (the caller tells the user).
quint64 parsePowerData(const QString& powerData);

// Whether the user may see an amount group (full or read-only): group 1
// elements 32/34, group 2 elements 33/35.
bool mayViewFirstAmountGroup(quint64 rights);
bool mayViewSecondAmountGroup(quint64 rights);

// What the user may do with the fields of amount group 1 or 2: read-only
// (34/35) wins over full (32/33); without either the fields are hidden.
enum class AmountAccess { Full, ReadOnly, Hidden };
AmountAccess amountGroupAccess(quint64 rights, int group);

}  // namespace UserRights
