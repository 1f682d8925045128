#pragma once
// Enumerations published by the controls, registered with Qt so that
// properties of these types can be read and set by name ("lpLeft").

#include <QObject>

namespace QxControls {
Q_NAMESPACE

// Where a labelled control puts its caption label.
enum TLabelPosition { lpAbove, lpBelow, lpLeft, lpRight };
Q_ENUM_NS(TLabelPosition)

// Where an attached label sits relative to its control.
enum TPos { psTop, psLeft, psRight, psBottom };
Q_ENUM_NS(TPos)

// The three states of a check box.
enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
Q_ENUM_NS(TCheckBoxState)

// Which side of a check box its caption takes.
enum TLeftRight { taLeftJustify, taRightJustify };
Q_ENUM_NS(TLeftRight)

// What a browse grid lets the person do and how it looks.
enum TDBGridOption {
    dgEditing = 0x0001,
    dgTitles = 0x0002,
    dgIndicator = 0x0004,
    dgColumnResize = 0x0008,
    dgColLines = 0x0010,
    dgRowLines = 0x0020,
    dgTabs = 0x0040,
    dgRowSelect = 0x0080,
    dgAlwaysShowSelection = 0x0100,
    dgConfirmDelete = 0x0200,
    dgCancelOnExit = 0x0400,
    dgMultiSelect = 0x0800,
    dgWordWrap = 0x1000,
};
Q_DECLARE_FLAGS(TDBGridOptions, TDBGridOption)
Q_FLAG_NS(TDBGridOptions)

}  // namespace QxControls

Q_DECLARE_OPERATORS_FOR_FLAGS(QxControls::TDBGridOptions)

using QxControls::TCheckBoxState;
using QxControls::TDBGridOption;
using QxControls::TDBGridOptions;
using QxControls::TLabelPosition;
using QxControls::TLeftRight;
using QxControls::TPos;
using enum QxControls::TLabelPosition;
using enum QxControls::TPos;
using enum QxControls::TCheckBoxState;
using enum QxControls::TLeftRight;
using enum QxControls::TDBGridOption;
