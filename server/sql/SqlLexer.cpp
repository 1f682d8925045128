/*
 * Turns a client SQL text into a flat token list in one left-to-right pass, refusing anything
 * outside the grammar with a SqlGrammarError that carries a 1-based position. The file-local Lexer
 * walks the text with a single index: run() skips blanks, lets next() pick a scanner by the first
 * character, and appends a closing End token. Each token keeps both its value (text) and the
 * characters it was read from (source), which describeToken shows in messages.
 */
#include "sql/SqlLexer.h"

#include "sql/SqlGrammarError.h"

namespace qx::sql {

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}
bool isWordStart(QChar c)
{
    return isAsciiLetter(c) || c == u'_';
}
bool isWordChar(QChar c)
{
    return isWordStart(c) || isAsciiDigit(c);
}
// Only the blanks a SQL text is written with; other control characters are refused.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

QString describeCharacter(QChar c)
{
    // Control characters are shown as code points so messages stay printable, e.g. character 0x01
    // appears as U+0001; all others appear quoted.
    if (c.unicode() < 0x20 || c.unicode() == 0x7f)
        return QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    return QStringLiteral("'%1'").arg(c);
}

class Lexer {
public:
    explicit Lexer(const QString& text) : m_text(text) {}

    QList<Token> run()
    {
        QList<Token> tokens;
        for (;;) {
            skipBlanks();
            if (atEnd()) break;
            tokens.append(next());
        }
        Token end;
        // End sits just past the text: for a 5-character text its position is 6, so end-of-text
        // messages point after the last character.
        end.position = int(m_text.size()) + 1;
        tokens.append(end);
        return tokens;
    }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    // Past the end this yields a null QChar, which no character test accepts; the digit loops in
    // number() rely on that to stop without an atEnd() check.
    QChar peek(qsizetype ahead = 0) const { return m_pos + ahead < m_text.size() ? m_text.at(m_pos + ahead) : QChar(); }
    int position() const { return int(m_pos) + 1; }

    void skipBlanks()
    {
        while (!atEnd() && isBlank(peek())) ++m_pos;
    }

    Token make(TokenType type, qsizetype start, const QString& text) const
    {
        Token token;
        token.type = type;
        token.text = text;
        token.position = int(start) + 1;
        // source is the raw slice scanned since start, so it differs from text for strings (quotes
        // kept, doubled quotes unmerged) and company tables ($$ kept).
        token.source = m_text.mid(start, m_pos - start);
        return token;
    }

    Token next()
    {
        const QChar c = peek();
        if (isWordStart(c)) return word();
        if (isAsciiDigit(c)) return number();
        if (c == u'\'') return string();
        if (c == u'$') return companyTable();
        return symbol();
    }

    Token word()
    {
        const qsizetype start = m_pos;
        while (!atEnd() && isWordChar(peek())) ++m_pos;
        return make(TokenType::Word, start, m_text.mid(start, m_pos - start));
    }

    Token companyTable()
    {
        const qsizetype start = m_pos;
        // "$$" must be followed by a letter or underscore; a lone "$", "$x" or "$$1" is refused at
        // the first "$".
        if (peek(1) != u'$' || !isWordStart(peek(2)))
            throw SqlGrammarError(QStringLiteral("Unexpected character '$' at position %1").arg(position()),
                                  position());
        m_pos += 2;
        while (!atEnd() && isWordChar(peek())) ++m_pos;
        // The token text drops the "$$" prefix: "$$ITEMS" gives text ITEMS.
        return make(TokenType::CompanyTable, start, m_text.mid(start + 2, m_pos - start - 2));
    }

    Token number()
    {
        const qsizetype start = m_pos;
        while (isAsciiDigit(peek())) ++m_pos;
        // A fraction needs a digit after the dot, so "1." scans as the number 1 followed by the
        // symbol ".", and "1..2" keeps ".." as a symbol.
        if (peek() == u'.' && isAsciiDigit(peek(1))) {
            ++m_pos;
            while (isAsciiDigit(peek())) ++m_pos;
        }
        // An exponent is taken only when digits follow the e, optionally after one sign: "2e-3" is
        // one number, while in "2e" the e stays unread and is refused below.
        if ((peek() == u'e' || peek() == u'E') &&
            (isAsciiDigit(peek(1)) || ((peek(1) == u'+' || peek(1) == u'-') && isAsciiDigit(peek(2))))) {
            m_pos += 2;
            while (isAsciiDigit(peek())) ++m_pos;
        }
        // A letter, digit or underscore right after the number refuses it; the message shows one
        // character more than was scanned, so "12abc" is reported as '12a'.
        if (isWordChar(peek()))
            throw SqlGrammarError(QStringLiteral("Malformed number '%1' at position %2")
                                      .arg(m_text.mid(start, m_pos - start + 1))
                                      .arg(start + 1),
                                  int(start) + 1);
        return make(TokenType::Number, start, m_text.mid(start, m_pos - start));
    }

    Token string()
    {
        const qsizetype start = m_pos;
        QString value;
        ++m_pos;
        for (;;) {
            if (atEnd())
                throw SqlGrammarError(
                    QStringLiteral("Unterminated string literal starting at position %1").arg(start + 1),
                    int(start) + 1);
            const QChar c = peek();
            ++m_pos;
            // A doubled quote stands for one quote in the value, so 'it''s' gives it's; a single
            // quote closes the literal.
            if (c != u'\'') {
                value.append(c);
            } else if (peek() == u'\'') {
                value.append(c);
                ++m_pos;
            } else {
                break;
            }
        }
        return make(TokenType::String, start, value);
    }

    Token symbol()
    {
        const qsizetype start = m_pos;
        const QChar c = peek();
        const QChar d = peek(1);
        // Both comment openers are refused outright; they are never skipped the way blanks are.
        if ((c == u'-' && d == u'-') || (c == u'/' && d == u'*'))
            throw SqlGrammarError(
                QStringLiteral("Comments are not allowed: '%1%2' at position %3").arg(c).arg(d).arg(position()),
                position());
        if (c == u';') return semicolon();
        // Two-character symbols are tried before single characters so "<=" is not split into "<"
        // and "=".
        static const char* const twoCharacter[] = {"<>", "!=", "<=", ">=", "||", ".."};
        for (const char* s : twoCharacter) {
            if (c == QLatin1Char(s[0]) && d == QLatin1Char(s[1])) {
                m_pos += 2;
                return make(TokenType::Symbol, start, QString::fromLatin1(s));
            }
        }
        if (QStringLiteral("(),.*+-/%=<>").contains(c)) {
            ++m_pos;
            return make(TokenType::Symbol, start, QString(c));
        }
        throw SqlGrammarError(
            QStringLiteral("Unexpected character %1 at position %2").arg(describeCharacter(c)).arg(position()),
            position());
    }

    // A statement may end with ";", but nothing may follow it.
    Token semicolon()
    {
        const qsizetype start = m_pos;
        ++m_pos;
        qsizetype after = m_pos;
        while (after < m_text.size() && isBlank(m_text.at(after))) ++after;
        if (after < m_text.size())
            throw SqlGrammarError(
                QStringLiteral("Stacked statements are not allowed: ';' at position %1").arg(start + 1),
                int(start) + 1);
        return make(TokenType::Symbol, start, QStringLiteral(";"));
    }

    // A reference to the caller's text, which must outlive the Lexer; tokenize() uses the Lexer
    // within one expression.
    const QString& m_text;
    qsizetype m_pos = 0;
};

}  // namespace

QList<Token> tokenize(const QString& text)
{
    return Lexer(text).run();
}

QString describeToken(const Token& token)
{
    if (token.type == TokenType::End) return QStringLiteral("end of text");
    QString shown = token.source;
    // Long sources are cut to 40 characters: the first 37 plus "...".
    if (shown.size() > 40) shown = shown.left(37) + QStringLiteral("...");
    return QStringLiteral("'%1'").arg(shown);
}

}  // namespace qx::sql
