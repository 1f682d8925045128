/*
 * Two constant tables back the host-to-form mappings, and both functions scan them in order.
 */
#include "hosting/HostActions.h"

namespace {

struct RightsBit {
    int host;
    quint16 command;
};

constexpr RightsBit kRightsBits[] = {
    {0x01, 0x01},  // add
    {0x02, 0x08},  // delete
    {0x04, 0x04},  // query
    {0x08, 0x02},  // change
    {0x10, 0x10},  // print
    {0x20, 0x20}, {0x40, 0x40}, {0x80, 0x80},
};

struct ActionMode {
    int action;
    StartModeChoice choice;
};

constexpr ActionMode kActionModes[] = {
    {1, {1, false}}, {2, {2, false}}, {3, {3, false}}, {4, {4, false}},   {5, {5, false}},
    {7, {7, true}},  {8, {8, true}},  {10, {9, true}}, {12, {10, false}}, {13, {11, false}},
};

}  // namespace

quint16 restrictCommandMask(quint16 mask, int rights)
{
    // For example, rights 0x0D grant add, query and change, so mask 0x1F loses delete 0x08 and
    // print 0x10 and becomes 0x07.
    for (const RightsBit& bit : kRightsBits)
        if (!(rights & bit.host)) mask &= quint16(~bit.command);
    return mask;
}

StartModeChoice startModeForAction(int action)
{
    for (const ActionMode& entry : kActionModes)
        if (entry.action == action) return entry.choice;
    // Actions 6, 9, 11 and every unlisted number fall through to mode 0 without the parameter.
    return {};
}
