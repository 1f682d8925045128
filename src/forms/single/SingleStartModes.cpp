/*
 * Maps a start mode to the steps the screen takes on start and to the result code it leaves on
 * close.
 */
#include "forms/single/SingleStartModes.h"

SingleStartPlan SingleStartPlanFor(int startMode, bool hasStartKey)
{
    SingleStartPlan plan;
    // In mode 11 the start key carries the import text, not a condition.
    plan.queryStartKey = hasStartKey && startMode != 11;
    switch (startMode) {
    case 1: plan.action = SingleStartAction::Add; break;
    case 3: plan.action = SingleStartAction::Edit; break;
    case 5: plan.action = SingleStartAction::Print; break;
    case 7: plan.action = SingleStartAction::StartAdd; break;
    case 8: plan.action = SingleStartAction::StartEdit; break;
    case 11: plan.action = SingleStartAction::Import; break;
    default: break;
    }
    // Example: mode 10 gives action None and no hints; mode 11 with a start key gives Import
    // without a start-key query.
    plan.setupUserFieldHints = startMode != 10;
    return plan;
}

qint32 SingleCloseResultCode(int startMode)
{
    return startMode == 7 || startMode == 8 ? 1 : 2;
}
