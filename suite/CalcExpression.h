#pragma once
// The arithmetic the calculator window understands: numbers with decimals
// (thousands separators allowed inside a number), + - * / and the signs
// people type for them (× ÷ − and the full-width forms), unary signs and
// parentheses, with the usual precedence. Pure functions, no widgets.

#include <QString>

namespace qx::suite {

struct CalcResult {
    bool ok = false;
    double value = 0;
    QString error;     // why the text is not a valid expression
    int position = 0;  // 1-based character position of the fault, 0 when none
};

// Longest text and deepest nesting accepted; beyond them the text is refused
// rather than risking the stack.
inline constexpr int kMaxCalcTextLength = 1000;
inline constexpr int kMaxCalcNesting = 100;

CalcResult evaluateExpression(const QString& text);

// The value as the calculator hands it back: plain decimal notation, at most
// ten decimals, no trailing zeros, no exponent.
QString formatCalcValue(double value);

}  // namespace qx::suite
