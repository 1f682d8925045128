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

} // namespace QxControls

using QxControls::TLabelPosition;
using QxControls::TPos;
using QxControls::TCheckBoxState;
using QxControls::TLeftRight;
using enum QxControls::TLabelPosition;
using enum QxControls::TPos;
using enum QxControls::TCheckBoxState;
using enum QxControls::TLeftRight;
