#pragma once
// The arithmetic the calculator window understands: numbers with decimals
// (thousands separators allowed inside a number), + - * / and the signs
// people type for them (× ÷ − and the full-width forms), unary signs and
// parentheses, with the usual precedence. Pure functions, no widgets.

#include <QString>

namespace qx::suite {

// Why a text is not a valid expression; the window words it in the
// person's language (CalcFaultText.h).
enum class CalcFault {
    None,
    Empty,                // nothing but blanks
    TooLong,              // beyond kMaxCalcTextLength
    TooDeep,              // beyond kMaxCalcNesting
    ResultTooLarge,       // the value overflows
    NumberTooLarge,       // a typed number overflows
    Unexpected,           // a character that fits nowhere (`character`)
    UnmatchedClose,       // ")" without "("
    ExpectedClose,        // something else (`character`) where ")" belongs
    NotClosed,            // "(" still open at the end
    NumberMissingAtEnd,   // an operator ends the text
    NumberMissingBefore,  // an operator or ")" (`character`) where a number belongs
    TwoDecimalPoints,
    PointAlone,  // "." with no digit
    DivisionByZero,
};

struct CalcResult {
    bool ok = false;
    double value = 0;
    CalcFault fault = CalcFault::None;
    QChar character;   // the character the fault names, for those that name one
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
