#pragma once
// Links from a grid column to another program: which definition row a
// record follows, and the condition the target program opens with.
//
// A definition names the record's source fields A and B, the target
// program's fields X and Y and a separator S. The condition by shape:
//   A = B, X = Y              X='VA'
//   A ≠ B, X ≠ Y              X='VA' and Y='VB'
//   A ≠ B, X = Y              X='VA S VB'
//   A = B, X ≠ Y, with S      VA split at S into P1, P2; the two target
//                             fields joined by S equal 'P1 S P2'
//   A = B, X ≠ Y, without S   the two target fields joined equal the first
//                             15 characters of VA
// Values are put between quotes with their own quotes doubled, so a value
// never changes the statement around it.

#include <QList>
#include <QString>

#include <functional>
#include <optional>

struct LinkDefinition {
    QString selector;       // MR003: the record's field choosing among rows
    QString sourceA;        // MR004
    QString sourceB;        // MR005
    QString program;        // MR006
    QString targetX;        // MR007
    QString targetY;        // MR008
    QString separator;      // MR009
    QString selectorValue;  // MR010
};

// The definition a record follows, rows in their order (MR011): the first
// row unless it names a selector field; then the first row whose selector
// value (trimmed, not empty) equals the record's value of that field.
std::optional<LinkDefinition> ChooseLinkDefinition(const QList<LinkDefinition>& rows,
                                                   const std::function<QString(const QString& field)>& recordValue);

// The condition for the record's values VA and VB of the definition's
// source fields; nothing when the values it needs are blank. Server SQL
// type 0 joins texts with "+" and SUBSTRING, type 1 with "||".
std::optional<QString> LinkCondition(const LinkDefinition& definition, const QString& valueA, const QString& valueB,
                                     int serverSqlType);
