/*
 * Builds the grammar error, keeping the message as QString and its position.
 */
#include "sql/SqlGrammarError.h"

namespace qx::sql {

SqlGrammarError::SqlGrammarError(const QString& message, int position)
    : std::runtime_error(message.toStdString()), m_message(message), m_position(position)
{}

}  // namespace qx::sql
