#pragma once
// Which commands of a maintenance screen are enabled, from the state of the
// main dataset, the permission flags and the host's command mask; and the
// form-state rules (browse, change, add). No widgets here: the form applies
// the result to its buttons and menu items.

#include "platform/core/BaseRights.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QtGlobal>

// The form states.
enum TFormState : quint8 { fsBrowse = 0, fsChange = 1, fsAdd = 2 };

// The bits of the host's command mask the framework reads.
namespace CommandMask {
constexpr quint16 Add = 0x01;
constexpr quint16 Change = 0x02;
constexpr quint16 Query = 0x04;
constexpr quint16 Delete = 0x08;
constexpr quint16 Print = 0x10;
}  // namespace CommandMask

struct TCommandContext {
    bool HasDataModule = true;
    bool Editing = false;        // cdsMain in edit or insert state
    bool BofAndEof = true;       // cdsMain has no record to stand on
    bool DataSetEmpty = true;    // cdsMain holds no record
    bool HasItemFields = false;  // the screen names item key fields
    quint16 Mask = 0x1FF;
    TBasePermissions Permissions;
};

struct TCommandStates {
    bool Add = false;
    bool Query = false;
    bool Edit = false;
    bool Delete = false;
    bool Print = false;
    bool Navigate = false;  // first, prior, next, last
    bool Exit = false;
    bool ViewItem = false;  // visible and enabled alike

    bool operator==(const TCommandStates&) const = default;
};

TCommandStates ComputeCommandStates(const TCommandContext& context);

// The status panel text of a form state (ShowFormState's argument: 1
// browse, 2 change, 3 add): Chinese under the GB and Big5 interfaces,
// English otherwise; other values give an empty text.
QString FormStateText(int shownState, const QString& uiCodePage);

// The shown number of a form state: 0 → 1, 1 → 2, 2 → 3; 0 for others.
int ShownFormState(int state);

// The extra rights text "name=Y;name=N;…": each pair whose name is not
// blank, with whether its value is exactly "Y".
QList<QPair<QString, bool>> ParseExtraRights(const QString& text);

// The record position panel: "recNo/total" when recNo > 0, else the total.
QString RecordPositionText(int recNo, int total);
