#pragma once
// What a single-table screen does when the host shows it in a start mode:
// 1 add, 3 change, 5 print, 7 add with values, 8 change with values,
// 10 plain start, 11 import. Pure functions.

#include <QtGlobal>

enum class SingleStartAction { None, Add, Edit, Print, StartAdd, StartEdit, Import };

struct SingleStartPlan {
    bool queryStartKey = false;  // open the browse set with the start key as condition
    SingleStartAction action = SingleStartAction::None;
    bool setupUserFieldHints = false;  // every mode but 10
};

SingleStartPlan SingleStartPlanFor(int startMode, bool hasStartKey);

// The result code the form leaves for the host when it closes: 1 after a
// start to add or change one record with values (modes 7 and 8), else 2.
qint32 SingleCloseResultCode(int startMode);
