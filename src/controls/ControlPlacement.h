#pragma once
// Where attached labels and buttons go, given the bounds of the control they
// belong to. Pure geometry in the parent's coordinates.

#include "controls/ControlTypes.h"

#include <QPoint>
#include <QRect>
#include <QSize>

// The top-left corner of a caption label of size `label` beside `control`.
// Left and right labels are centred vertically (halving truncates).
QPoint CaptionLabelPosition(const QRect& control, const QSize& label, TLabelPosition position, int spacing);

// The square look-up button right of an edit: as high as the edit, starting
// `spacing` pixels after it.
QRect LookupButtonBounds(const QRect& edit, int spacing);

// A free-standing look-up button aligned to `control`: as high as the
// control and as wide as the button is high now, `gap` pixels after it.
QRect AlignedButtonBounds(const QRect& control, int buttonHeight, int gap);

// The top-left corner of an attached label of size `label` beside
// `control`; coordinates never go below 0.
QPoint AttachedLabelPosition(const QRect& control, const QSize& label, TPos position, int gap);
