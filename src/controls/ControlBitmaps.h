#pragma once
// The bitmaps the control library carries: check-box faces for the bitmap
// check box and for check-box cells of the grid.
//
//   "CHECK", "UNCHECK", "GRAY"     the bitmap check box's checked, unchecked
//                                  and grayed faces
//   "CHECKED", "UNCHECKED"         check-box cells of the grid
//   "GRAYED"                       a grayed cell
//
// Each is 15 x 15 with a 13 x 13 box and a one-pixel margin of the
// transparent colour (the bottom-left pixel).

#include <QImage>
#include <QString>

// A null image for an unknown name.
QImage ControlBitmap(const QString& name);
