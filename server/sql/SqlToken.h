#pragma once
// One token of a client SQL text.

#include <QString>

namespace qx::sql {

enum class TokenType {
    Word,          // identifier or keyword (keywords are recognised by the parser)
    CompanyTable,  // $$NAME: a table of the company database
    String,        // '...' with '' for a quote; text holds the value
    Number,        // digits with optional fraction and exponent
    Symbol,        // ( ) , . .. * + - / % = <> != < > <= >= || ;
    End,
};

struct Token {
    TokenType type = TokenType::End;
    QString text;      // Word: as written; CompanyTable: the name without $$; String: value
    int position = 0;  // 1-based character position of the first character
    QString source;    // the token as written, for messages

    bool isSymbol(const char* symbol) const { return type == TokenType::Symbol && text == QLatin1String(symbol); }
    bool isWord(const char* keyword) const
    {
        return type == TokenType::Word && text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
    }
};

}  // namespace qx::sql
