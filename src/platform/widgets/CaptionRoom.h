#pragma once
// Room for translated captions on a window laid out by coordinates: a
// control whose caption does not fit grows, the controls to its right or
// below it move along, and a container grows to hold what it holds.
// Nothing ever shrinks, so the designed layout stays where it fits.

class QWidget;

namespace qx {

// Grows the window's controls and the window itself to their captions.
void growToCaptions(QWidget* window);

}  // namespace qx
