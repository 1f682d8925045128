#pragma once
// Rounding and comparing amounts. Both first reduce a value to the 15
// significant digits it is written with, so that binary noise beyond them
// (2.675 stored as 2.67499999...) does not decide anything.

#include <QString>

// The value rounded to `decimals` places (a negative count counts as 0),
// halves away from zero at every magnitude. As the amounts have always been
// rounded, a value is first moved 1e-12 away from zero, so a value less than
// that below a half also rounds away. Raises qx::VariantError for a value
// that is not a number or infinite.
double RoundFloat(int decimals, double value);

// 0 when a and b differ by less than 1e-10, -1 when a is smaller, else 1.
// Raises qx::VariantError for a value that is not a number or infinite.
int CompareFloat(double a, double b);
