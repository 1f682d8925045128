/*
 * Turns the comma-separated POWER_DATA text into a 64-bit rights set and answers questions about
 * the amount groups from that set. parsePowerData starts from a base set, then ORs in the bits
 * that each field's helper reads. Missing fields and short fields read as blanks, so they add
 * nothing.
 */
#include "platform/core/UserRights.h"

#include <QStringList>

namespace UserRights {
namespace {

// The character at 1-based position of a field, or a blank.
QChar at(const QString& field, int position)
{
    // Positions outside the field read as a blank, which matches neither "Y" nor "R".
    return position >= 1 && position <= field.size() ? field.at(position - 1) : QChar(u' ');
}

bool isYes(const QString& field)
{
    // The whole field must be exactly one "Y" or "y".
    return field == QLatin1String("Y") || field == QLatin1String("y");
}

// The own-records field: positions and the elements a "Y" there grants.
struct PositionRight {
    int position;
    int element;
};
constexpr PositionRight kOwnRecordPositions[] = {
    {2, 38}, {3, 39}, {4, 40}, {5, 41}, {6, 42}, {9, 36}, {10, 43}, {11, 44}, {12, 45},
};

quint64 ownRecordRights(const QString& field)
{
    quint64 rights = 0;
    // For example, field "NY" has "Y" at position 2 and grants element 38.
    for (const PositionRight& p : kOwnRecordPositions)
        if (at(field, p.position) == u'Y') rights |= quint64(1) << p.element;
    // The amount groups: "Y" sees and edits them, "R" only sees them.
    if (at(field, 7) == u'Y') rights |= quint64(1) << kFirstAmountFull;
    if (at(field, 7) == u'R') rights |= quint64(1) << kFirstAmountReadOnly;
    if (at(field, 8) == u'Y') rights |= quint64(1) << kSecondAmountFull;
    if (at(field, 8) == u'R') rights |= quint64(1) << kSecondAmountReadOnly;
    return rights;
}

// Positions 1..7 "Y" grant firstElement .. firstElement + 6.
quint64 sevenPositionRights(const QString& field, int firstElement)
{
    quint64 rights = 0;
    // With firstElement 46, "NY" grants element 47.
    for (int position = 1; position <= 7; ++position)
        if (at(field, position) == u'Y') rights |= quint64(1) << (firstElement + position - 1);
    return rights;
}

}  // namespace

quint64 parsePowerData(const QString& powerData)
{
    if (powerData.isEmpty()) return kNoRights;
    const QStringList fields = powerData.split(QLatin1Char(','));
    // A field index past the end of the list gives an empty field.
    const auto field = [&](int index) { return index < fields.size() ? fields.at(index) : QString(); };
    // An empty POWER_DATA instead returns kNoRights, which holds neither elements 0..14 nor Query.
    quint64 rights = range(0, 14) | (quint64(1) << kQuery);
    if (isYes(field(1))) rights |= quint64(1) << kRecordRights;
    if (isYes(field(2))) rights |= quint64(1) << kGroupRecordRights;
    rights |= ownRecordRights(field(3));
    rights |= sevenPositionRights(field(4), kGroupFirst);
    rights |= sevenPositionRights(field(5), kOthersFirst);
    return rights;
}

bool mayViewFirstAmountGroup(quint64 rights)
{
    return has(rights, kFirstAmountFull) || has(rights, kFirstAmountReadOnly);
}

bool mayViewSecondAmountGroup(quint64 rights)
{
    return has(rights, kSecondAmountFull) || has(rights, kSecondAmountReadOnly);
}

AmountAccess amountGroupAccess(quint64 rights, int group)
{
    const bool first = group == 1;
    // Any group other than 1 reads the second group's bits. Read-only is checked first, so a set
    // holding both bits gives ReadOnly.
    if (has(rights, first ? kFirstAmountReadOnly : kSecondAmountReadOnly)) return AmountAccess::ReadOnly;
    if (has(rights, first ? kFirstAmountFull : kSecondAmountFull)) return AmountAccess::Full;
    return AmountAccess::Hidden;
}

}  // namespace UserRights
