#pragma once
// Why an expression cannot be worked out, worded in the person's interface
// language from the calculator window's package.

#include "suite/CalcExpression.h"

namespace qx::suite {

class SuiteTexts;

// The reason, with the place of the fault in brackets when it has one; empty
// for a valid expression.
QString calcFaultText(const CalcResult& result, const SuiteTexts& texts);

}  // namespace qx::suite
