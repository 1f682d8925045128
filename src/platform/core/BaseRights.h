#pragma once
// The permission flags of a maintenance screen, derived from the user's
// rights elements. Kept apart from the form so that the rules can be
// checked without a screen.
//
// Rights elements (bit n of the rights set is element n):
//   31 record-level rights; 32/34 first amount group full/read-only;
//   33/35 second amount group full/read-only; 36 add; 37 query;
//   38..42, 45 change, delete, own 4, own 5, print, own 12 of the user's
//   own records; 43, 44 own 10, own 11;
//   47..52 the same six for records of the user's group;
//   54..59 the same six for records of other users.

#include <QString>
#include <QtGlobal>

struct TBasePermissions {
    bool CanAdd = false;
    bool CanQuery = false;
    bool CanEdit = false;
    bool CanDelete = false;
    bool CanOwn4 = false;
    bool CanOwn5 = false;
    bool CanPrint = false;
    bool Amount1Full = false;
    bool Amount1ReadOnly = false;
    bool Amount2Full = false;
    bool Amount2ReadOnly = false;
    bool CanOwn10 = false;
    bool CanOwn11 = false;
    bool CanOwn12 = false;

    bool operator==(const TBasePermissions&) const = default;
};

namespace BaseRights {

constexpr int kRecordLevel = 31;
constexpr int kAmount1Full = 32;
constexpr int kAmount2Full = 33;
constexpr int kAmount1ReadOnly = 34;
constexpr int kAmount2ReadOnly = 35;

inline bool Has(quint64 rights, int element)
{
    return element >= 0 && element < 64 && (rights >> element) & 1u;
}

inline quint64 Element(int element)
{
    return quint64(1) << element;
}

// Whose record the current one is, as far as record-level rights care.
enum class TRecordOwner { Own, Group, Other };

// The owner class of a record: its creator blank or the user: Own; else
// Group when the record's group code, quoted in single or else in double
// quotes, occurs in the user's group list; else Other.
TRecordOwner ClassifyRecord(const QString& creator, const QString& recordGroup, const QString& userID,
                            const QString& groupList);

// The flags every rights change recomputes. The record-dependent flags
// (change, delete, own 4, own 5, print, own 12) are taken from the rights
// only without record-level rights; with them, `current` keeps what the
// record last gave.
TBasePermissions Apply(quint64 rights, const TBasePermissions& current);

// The record-dependent flags for a record of that owner class, then Apply.
TBasePermissions ForRecord(quint64 rights, TRecordOwner owner, const TBasePermissions& current);

}  // namespace BaseRights
