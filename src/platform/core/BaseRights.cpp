#include "platform/core/BaseRights.h"

namespace BaseRights {

TRecordOwner ClassifyRecord(const QString& creator, const QString& recordGroup, const QString& userID,
                            const QString& groupList)
{
    if (creator.isEmpty() || creator == userID) return TRecordOwner::Own;
    // The group list quotes its codes, so a code found inside quotes is a
    // whole code and not part of a longer one.
    const bool inGroup = groupList.contains(QLatin1Char('\'') + recordGroup + QLatin1Char('\'')) ||
                         groupList.contains(QLatin1Char('"') + recordGroup + QLatin1Char('"'));
    return inGroup ? TRecordOwner::Group : TRecordOwner::Other;
}

namespace {

// The first element of the six record-dependent rights (change, delete,
// own 4, own 5, print, own 12) by owner class; own records keep own 12
// apart at 45.
void SetRecordFlags(quint64 rights, int first, int own12, TBasePermissions& p)
{
    p.CanEdit = Has(rights, first);
    p.CanDelete = Has(rights, first + 1);
    p.CanOwn4 = Has(rights, first + 2);
    p.CanOwn5 = Has(rights, first + 3);
    p.CanPrint = Has(rights, first + 4);
    p.CanOwn12 = Has(rights, own12);
}

}  // namespace

TBasePermissions Apply(quint64 rights, const TBasePermissions& current)
{
    TBasePermissions p = current;
    p.CanQuery = Has(rights, 37);
    p.Amount1Full = Has(rights, kAmount1Full);
    p.Amount1ReadOnly = Has(rights, kAmount1ReadOnly);
    p.Amount2Full = Has(rights, kAmount2Full);
    p.Amount2ReadOnly = Has(rights, kAmount2ReadOnly);
    p.CanAdd = Has(rights, 36);
    // With record-level rights the print right belongs to the record like
    // change and delete; taking element 42 here would throw away what the
    // record gave (a group or other user's record printable by 51 or 58).
    if (!Has(rights, kRecordLevel)) SetRecordFlags(rights, 38, 45, p);
    p.CanOwn10 = Has(rights, 43);
    p.CanOwn11 = Has(rights, 44);
    return p;
}

TBasePermissions ForRecord(quint64 rights, TRecordOwner owner, const TBasePermissions& current)
{
    TBasePermissions p = current;
    if (Has(rights, kRecordLevel)) {
        switch (owner) {
        case TRecordOwner::Own: SetRecordFlags(rights, 38, 45, p); break;
        case TRecordOwner::Group: SetRecordFlags(rights, 47, 52, p); break;
        case TRecordOwner::Other: SetRecordFlags(rights, 54, 59, p); break;
        }
    }
    return Apply(rights, p);
}

}  // namespace BaseRights
