#pragma once
// The one error of the grammar: the text is refused, nothing is rendered.

#include <QString>

#include <stdexcept>

namespace qx::sql {

class SqlGrammarError : public std::runtime_error {
public:
    // position: 1-based character position in the refused text (0 when the
    // error concerns the text as a whole).
    SqlGrammarError(const QString& message, int position);
    QString message() const { return m_message; }
    int position() const { return m_position; }

private:
    QString m_message;
    int m_position;
};

}  // namespace qx::sql
