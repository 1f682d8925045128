#pragma once
// TInteraParam: what the suite's look-up combo boxes ask of a screen before
// they open the look-up window (TfrmRadical::GetBaseClassParam fills it).
// The record belongs to the suite's component package; these are the
// fields a screen writes.

#include "platform/core/Variant.h"

#include <QMetaType>
#include <QString>

#include <functional>

struct TInteraParam {
    // Text conversions bound to the screen's converter.
    using TextConversion = std::function<QString(const QString&)>;

    qx::Variant FF2OpenParam;  // the look-up window's opening parameter
    int DateFormat = 1;
    QString DateSeparator;
    bool FirstAmountGroup = false;   // the user may see the first amount group
    bool SecondAmountGroup = false;  // ... and the second
    bool FastInput = false;
    TextConversion ToDBCodePage;
    TextConversion FromDBCodePage;
    QString Caption;
    QString UICodePage;

    void SetFF2OpenParam(const qx::Variant& value) { FF2OpenParam = value; }
};

Q_DECLARE_METATYPE(TInteraParam)

// Where a screen stands with the look-up window: which of its calls is being
// served and what passes between them.
struct TLookupExchange {
    quint8 state = 0;        // 0 normal, 1 in GetBaseClassParam, 2 in SetReturn
    qx::Variant openParam;   // what the F2 hook gives the window to open with
    qx::Variant returned;    // what the window handed back
    bool fastInput = false;  // the user's fast input setting
};
