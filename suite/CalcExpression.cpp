/*
 * Evaluates calculator text with a recursive-descent Parser. The constructor first folds
 * look-alike operators, parentheses, the point and full-width digits to ASCII. sum then handles +
 * and -, product handles * and /, and factor handles unary signs, parentheses and numbers, which
 * gives * and / the higher precedence and evaluates left to right. Every error is thrown as a
 * Failure holding a CalcFault and a 1-based position, and evaluateExpression turns it into a
 * CalcResult. Text length is checked before parsing and nesting depth during it.
 */
#include "suite/CalcExpression.h"

#include <cmath>

namespace qx::suite {

namespace {

// Characters standing for the four operators and the parentheses, folded to
// their ASCII form.
QChar foldOperator(QChar c)
{
    switch (c.unicode()) {
    case 0x00D7:
    case 0xFF0A:
    case 0x2217: return u'*';  // × ＊ ∗
    case 0x00F7:
    case 0xFF0F:
    case 0x2215: return u'/';  // ÷ ／ ∕
    case 0x2212:
    case 0xFF0D: return u'-';  // − －
    case 0xFF0B: return u'+';  // ＋
    case 0xFF08: return u'(';  // （
    case 0xFF09: return u')';  // ）
    case 0xFF0E: return u'.';  // ．
    default: break;
    }
    // U+FF10 to U+FF19 run in digit order, so the offset from U+FF10 is the digit; U+FF13 gives
    // '3'.
    if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19)
        return QChar(u'0' + (c.unicode() - 0xFF10));  // full-width digits
    return c;
}

// What the parser throws; position is 1-based, and character is set only for faults that name one.
struct Failure {
    CalcFault fault;
    int position;
    QChar character = {};
};

class Parser {
public:
    explicit Parser(const QString& text)
    {
        m_text.reserve(text.size());
        // Each character folds to exactly one QChar, so positions in m_text match positions in the
        // typed text.
        for (QChar c : text) m_text.append(foldOperator(c));
    }

    double run()
    {
        skipBlanks();
        if (atEnd()) throw Failure{CalcFault::Empty, 0};
        const double value = sum();
        skipBlanks();
        if (!atEnd()) {
            // A leftover ")" means more closings than openings: "1+2)" stops at m_pos 3 and fails
            // at position 4.
            if (peek() == u')') fail(CalcFault::UnmatchedClose);
            // Any other leftover is reported as unexpected, such as the "x" of "2x" at position 2.
            fail(CalcFault::Unexpected, peek());
        }
        return value;
    }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    QChar peek() const { return atEnd() ? QChar() : m_text.at(m_pos); }
    // 1-based for messages and the cursor: m_pos 0 is position 1.
    int position() const { return int(m_pos) + 1; }
    [[noreturn]] void fail(CalcFault fault, QChar character = {}) const { throw Failure{fault, position(), character}; }

    void skipBlanks()
    {
        while (!atEnd() && peek().isSpace()) ++m_pos;
    }

    double sum()
    {
        double value = product();
        for (;;) {
            skipBlanks();
            const QChar op = peek();
            if (op != u'+' && op != u'-') return value;
            ++m_pos;
            const double right = product();
            // The loop folds from the left, so "10-2-3" is (10-2)-3 = 5.
            value = op == u'+' ? value + right : value - right;
        }
    }

    double product()
    {
        double value = factor();
        for (;;) {
            skipBlanks();
            const QChar op = peek();
            if (op != u'*' && op != u'/') return value;
            // The operator's position is kept before the divisor is read, so "4/0" reports
            // DivisionByZero at 2, the "/".
            const int opPosition = position();
            ++m_pos;
            const double right = factor();
            if (op == u'*') {
                value *= right;
            } else {
                // Only an exact zero divisor is refused; a tiny divisor can still overflow, which
                // evaluateExpression reports as ResultTooLarge.
                if (right == 0) throw Failure{CalcFault::DivisionByZero, opPosition};
                value /= right;
            }
        }
    }

    double factor()
    {
        skipBlanks();
        if (atEnd()) fail(CalcFault::NumberMissingAtEnd);
        const QChar c = peek();
        if (c == u'+' || c == u'-') {
            // Unary signs count toward the depth just as parentheses do, so a long run of "-"
            // cannot recurse without limit; "--3" gives 3.
            Nesting nesting(*this);
            ++m_pos;
            const double operand = factor();
            return c == u'-' ? -operand : operand;
        }
        if (c == u'(') {
            Nesting nesting(*this);
            const int open = position();
            ++m_pos;
            const double value = sum();
            skipBlanks();
            if (peek() != u')') {
                // Running out of text names the opening parenthesis, so "(1+2" gives NotClosed at
                // position 1.
                if (atEnd()) throw Failure{CalcFault::NotClosed, open};
                fail(CalcFault::ExpectedClose, peek());
            }
            ++m_pos;
            return value;
        }
        if (c.isDigit() || c == u'.') return number();
        // An operator or ")" where an operand belongs, as in "*3" or "2*)", is reported as a
        // number missing before it.
        if (c == u')') fail(CalcFault::NumberMissingBefore, c);
        if (c == u'*' || c == u'/') fail(CalcFault::NumberMissingBefore, c);
        fail(CalcFault::Unexpected, c);
    }

    // Digits with at most one decimal point; a "," between digits of the
    // whole part is a thousands separator.
    double number()
    {
        const int start = position();
        QString digits;
        bool point = false;
        while (!atEnd()) {
            const QChar c = peek();
            // Only ASCII digits are collected; full-width digits were folded in the constructor.
            if (c >= u'0' && c <= u'9') {
                digits.append(c);
            } else if (c == u'.' && !point) {
                point = true;
                digits.append(c);
            } else if (c == u',' && !point && !digits.isEmpty() && m_pos + 1 < m_text.size() &&
                       m_text.at(m_pos + 1) >= u'0' && m_text.at(m_pos + 1) <= u'9') {
                // separator: skipped
            } else {
                break;
            }
            ++m_pos;
        }
        // Stopping on "." means a second point: "1.2.3" fails at position 4.
        if (!atEnd() && peek() == u'.') fail(CalcFault::TwoDecimalPoints);
        // A point without any digit, as in "." or "+.", is reported at the number's start.
        if (digits == QLatin1String(".")) throw Failure{CalcFault::PointAlone, start};
        bool ok = false;
        const double value = digits.toDouble(&ok);
        // Digit strings beyond the double range fail the conversion or come out infinite, and are
        // refused at the number's start.
        if (!ok || !std::isfinite(value)) throw Failure{CalcFault::NumberTooLarge, start};
        return value;
    }

    // Depth guard: the constructor raises m_depth and fails past kMaxCalcNesting, and the
    // destructor lowers it again on the way out, also while a Failure from deeper down unwinds.
    struct Nesting {
        explicit Nesting(Parser& p) : parser(p)
        {
            if (++parser.m_depth > kMaxCalcNesting) parser.fail(CalcFault::TooDeep);
        }
        ~Nesting() { --parser.m_depth; }
        Parser& parser;
    };

    QString m_text;
    qsizetype m_pos = 0;
    int m_depth = 0;
};

}  // namespace

CalcResult evaluateExpression(const QString& text)
{
    CalcResult result;
    // Checked before any parsing, so over-long text is not even copied for folding.
    if (text.size() > kMaxCalcTextLength) {
        result.fault = CalcFault::TooLong;
        return result;
    }
    try {
        const double value = Parser(text).run();
        // Sums and products of large numbers can overflow to infinity; such a value is refused
        // here rather than shown.
        if (!std::isfinite(value)) {
            result.fault = CalcFault::ResultTooLarge;
            return result;
        }
        result.ok = true;
        result.value = value == 0 ? 0.0 : value;  // no "-0"
    } catch (const Failure& f) {
        result.fault = f.fault;
        result.character = f.character;
        result.position = f.position;
    }
    return result;
}

QString formatCalcValue(double value)
{
    if (!std::isfinite(value)) return QString();
    // Fixed notation never uses an exponent. 0.1+0.2 gives "0.3000000000", and the trailing zeros
    // and point are then trimmed to "0.3".
    QString text = QString::number(value, 'f', 10);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0')) text.chop(1);
        if (text.endsWith(u'.')) text.chop(1);
    }
    // A tiny negative value rounds to "-0.0000000000", trims to "-0", and is shown as "0".
    if (text == QLatin1String("-0")) text = QStringLiteral("0");
    return text;
}

}  // namespace qx::suite
