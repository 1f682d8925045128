/*
 * Keeps the providers of numbered-message texts in one process-wide Installations stack. Each
 * NumberedMessageTextsScope pushes its provider on construction and removes it by ticket on
 * destruction, and numberedMessageText asks only the newest.
 */
#include "platform/core/NumberedMessage.h"

#include "platform/core/Installations.h"

#include <utility>

namespace qx {

namespace {

Installations<NumberedMessageTexts>& installations()
{
    static Installations<NumberedMessageTexts> list;
    return list;
}

}  // namespace

NumberedError::NumberedError(const QString& developerText, std::optional<NumberedMessage> number)
    : std::runtime_error(developerText.toStdString()), m_number(std::move(number))
{}

// Out of line so that the type has one identity across every loaded library.
NumberedError::~NumberedError() = default;

NumberedMessageTextsScope::NumberedMessageTextsScope(NumberedMessageTexts texts)
    : m_ticket(installations().install(std::move(texts)))
{}

NumberedMessageTextsScope::~NumberedMessageTextsScope()
{
    installations().remove(m_ticket);
}

std::optional<QString> numberedMessageText(const NumberedMessage& message)
{
    const NumberedMessageTexts* texts = installations().newest();
    // Having no installation and having an empty std::function installed both mean no text, so the
    // caller falls back to the developer text.
    if (!texts || !*texts) return std::nullopt;
    return (*texts)(message);
}

}  // namespace qx
