/*
 * Derives the enabled state of each command from a snapshot of the form, its permissions and mask.
 * Also supplies the small status texts: the state name, its shown number, the record position and
 * the parsed extra rights.
 */
#include "forms/framework/CommandStates.h"
#include "lib/CodePages.h"

#include <QStringList>

TCommandStates ComputeCommandStates(const TCommandContext& c)
{
    TCommandStates s;
    // Without a data module every command stays off, ViewItem included.
    if (!c.HasDataModule) return s;
    const bool browsing = !c.Editing;
    // Editing turns off every command except ViewItem; rows count only while browsing.
    const bool hasRows = !c.BofAndEof && browsing;
    const TBasePermissions& p = c.Permissions;
    s.Add = browsing && p.CanAdd && (c.Mask & CommandMask::Add);
    s.Query = browsing && p.CanQuery && (c.Mask & CommandMask::Query);
    s.Edit = hasRows && p.CanEdit && (c.Mask & CommandMask::Change);
    s.Delete = hasRows && p.CanDelete && (c.Mask & CommandMask::Delete);
    s.Print = hasRows && p.CanPrint && (c.Mask & CommandMask::Print);
    s.Navigate = hasRows;
    s.Exit = browsing;
    s.ViewItem = !c.DataSetEmpty && c.HasItemFields;
    return s;
}

QString FormStateText(int shownState, const QString& uiCodePage)
{
    const bool chinese = CodePageId(uiCodePage).isChinese();
    switch (shownState) {
    case 1: return chinese ? QStringLiteral("浏览") : QStringLiteral("Browse");
    case 2: return chinese ? QStringLiteral("更改") : QStringLiteral("Edit");
    case 3: return chinese ? QStringLiteral("新增") : QStringLiteral("Insert");
    default: return {};
    }
}

int ShownFormState(int state)
{
    // fsChange (1) shows as 2; an out-of-range 5 shows as 0.
    return state >= fsBrowse && state <= fsAdd ? state + 1 : 0;
}

QList<QPair<QString, bool>> ParseExtraRights(const QString& text)
{
    QList<QPair<QString, bool>> pairs;
    for (const QString& item : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int eq = item.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        const QString name = item.left(eq).trimmed();
        if (name.isEmpty()) continue;
        // The value is compared untrimmed and with case, so "a=y" and "a= Y" both give false;
        // repeated names are all kept.
        pairs.append({name, item.mid(eq + 1) == QLatin1String("Y")});
    }
    return pairs;
}

QString RecordPositionText(int recNo, int total)
{
    // recNo 3 of 10 gives "3/10"; recNo 0 gives "10".
    return recNo > 0 ? QStringLiteral("%1/%2").arg(recNo).arg(total) : QString::number(total);
}
