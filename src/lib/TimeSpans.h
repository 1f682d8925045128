#pragma once
// Time spans written as hours, minutes and seconds separated by colons
// ("0011:15:30"), with a leading "-" when negative.

#include "platform/core/Variant.h"

#include <QString>

// "-" when negative, then "%.4d:%.2d:%.2d" of the absolute value;
// 0 gives "0000:00:00".
QString SecondsToSpan(qint64 seconds);

// [total seconds (Int64), time-span text] of spanA + sign × spanB. Both spans
// must be valid (trimmed, at least 8 characters, three colon-separated fields
// of digits, optionally after one leading "-" as SecondsToSpan writes it) and
// sign 1 or -1; otherwise the neutral [0, "000:00:00"].
qx::Variant AddTimeSpans(const QString& spanA, const QString& spanB, int sign);
