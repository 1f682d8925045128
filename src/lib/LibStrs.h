#pragma once
// The utility library's free functions: texts, dates, amounts, time spans,
// variants and the alert log.

#include "lib/AlertLog.h"
#include "lib/Amounts.h"
#include "lib/ButtonCaptions.h"
#include "lib/DateTexts.h"
#include "lib/FieldWidth.h"
#include "lib/HostPath.h"
#include "lib/Texts.h"
#include "lib/TimeSpans.h"
#include "lib/Variants.h"
