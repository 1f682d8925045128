#pragma once
// The two images the single-table screen adds to the tool bar's image list
// at run time (imgSingle, 18 x 18): the calculator (first) and the colour
// filter (second).

#include <QIcon>

QIcon SingleCalculatorIcon();
QIcon SingleColorFilterIcon();
