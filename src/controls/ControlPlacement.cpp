/*
 * Computes label and button positions from a control's rectangle with plain integer arithmetic and
 * no widget access.
 */
#include "controls/ControlPlacement.h"

#include <algorithm>

namespace {

// Integer division that truncates towards zero, as the layouts are defined.
int half(int value)
{
    return value / 2;
}

}  // namespace

QPoint CaptionLabelPosition(const QRect& control, const QSize& label, TLabelPosition position, int spacing)
{
    const int L = control.left(), T = control.top(), W = control.width(), H = control.height();
    const int w = label.width(), h = label.height();
    switch (position) {
    case lpAbove: return {L, T - h - spacing};
    case lpBelow: return {L, T + H + spacing};
    // Side labels centre on half the height difference: H 20 and h 25 give -5 / 2 = -2, so the
    // label starts 2 pixels above the control.
    case lpRight: return {L + W + spacing, T + half(H - h)};
    // lpLeft falls through to the return below, which also serves any value outside the enum.
    case lpLeft: break;
    }
    return {L - w - spacing, T + half(H - h)};
}

QRect LookupButtonBounds(const QRect& edit, int spacing)
{
    const int side = edit.height();
    return {edit.left() + edit.width() + spacing, edit.top(), side, side};
}

QRect AlignedButtonBounds(const QRect& control, int buttonHeight, int gap)
{
    return {control.left() + control.width() + gap, control.top(), buttonHeight, control.height()};
}

QPoint AttachedLabelPosition(const QRect& control, const QSize& label, TPos position, int gap)
{
    const int L = control.left(), T = control.top(), W = control.width(), H = control.height();
    const int w = label.width(), h = label.height();
    int left = L;
    int top = T;
    switch (position) {
    case psTop: top = T - h - gap; break;
    case psBottom: top = T + H + gap; break;
    case psLeft:
    case psRight:
        // Halving each height separately can differ by one from CaptionLabelPosition: H 20 and h
        // 13 give 10 - 6 = 4 here, against 7 / 2 = 3 there.
        top = H == h ? T : T + half(H) - half(h);
        left = position == psLeft ? L - w - gap : L + W + gap;
        break;
    }
    // A left label 40 wide beside a control at x 5 with gap 4 would start at -39; it is placed at
    // 0 instead, overlapping the control.
    return {std::max(left, 0), std::max(top, 0)};
}
