/*
 * Turns a stored rights text into one line of words. parsePowerData turns the text into a bit set,
 * has tests single rights in it, and the parts are joined with "; ". With kGroupRecordRights the
 * record actions are described separately for own, group and other users' records; without it, the
 * own-record bits describe every record.
 */
#include "admin/RightsMeaning.h"

#include "platform/core/UserRights.h"

#include <QStringList>

namespace qx::server::admin {

namespace {

using namespace UserRights;

// The actions on one kind of record: change, delete and print.
QString recordActions(quint64 rights, int change, int remove, int print)
{
    // For example, the change and print rights without delete give "change, print"; no right at
    // all gives "nothing".
    QStringList actions;
    if (has(rights, change)) actions << QStringLiteral("change");
    if (has(rights, remove)) actions << QStringLiteral("delete");
    if (has(rights, print)) actions << QStringLiteral("print");
    return actions.isEmpty() ? QStringLiteral("nothing") : actions.join(QStringLiteral(", "));
}

QString amountGroup(quint64 rights, int group)
{
    // Any access other than Full or ReadOnly, Hidden included, reads as "hidden".
    switch (amountGroupAccess(rights, group)) {
    case AmountAccess::Full: return QStringLiteral("full");
    case AmountAccess::ReadOnly: return QStringLiteral("read-only");
    case AmountAccess::Hidden: break;
    }
    return QStringLiteral("hidden");
}

}  // namespace

QString rightsMeaning(const QString& text)
{
    // An empty text is answered before parsing and means the user has no rights at all.
    if (text.isEmpty()) return QStringLiteral("no rights: the screen refuses the user");
    const quint64 rights = parsePowerData(text);
    // Query is always listed; add appears only with kAdd.
    QStringList commands{QStringLiteral("query")};
    if (has(rights, kAdd)) commands << QStringLiteral("add");
    QStringList parts{QStringLiteral("commands: ") + commands.join(QStringLiteral(", "))};
    if (has(rights, kGroupRecordRights)) {
        parts << QStringLiteral(
                     "record-level rights: own records %1; records of the user's groups %2; records of "
                     "other users %3")
                     .arg(recordActions(rights, kChangeOwn, kDeleteOwn, kPrintOwn),
                          recordActions(rights, kChangeGroup, kDeleteGroup, kPrintGroup),
                          recordActions(rights, kChangeOthers, kDeleteOthers, kPrintOthers));
    } else {
        // Without record-level rights, the own-record bits stand for all records.
        parts << QStringLiteral("every record: %1").arg(recordActions(rights, kChangeOwn, kDeleteOwn, kPrintOwn));
    }
    parts << QStringLiteral("first amount group %1, second amount group %2")
                 .arg(amountGroup(rights, 1), amountGroup(rights, 2));
    return parts.join(QStringLiteral("; "));
}

}  // namespace qx::server::admin
