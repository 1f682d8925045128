#include "platform/core/NumberedMessage.h"

#include <utility>
#include <vector>

namespace qx {

namespace {

struct Installed {
    int ticket;
    NumberedMessageTexts texts;
};

std::vector<Installed>& installations()
{
    static std::vector<Installed> list;
    return list;
}

}  // namespace

NumberedError::NumberedError(const QString& developerText, std::optional<NumberedMessage> number)
    : std::runtime_error(developerText.toStdString()), m_number(std::move(number))
{}

// Out of line so that the type has one identity across every loaded library.
NumberedError::~NumberedError() = default;

NumberedMessageTextsScope::NumberedMessageTextsScope(NumberedMessageTexts texts)
{
    static int lastTicket = 0;
    m_ticket = ++lastTicket;
    installations().push_back({m_ticket, std::move(texts)});
}

NumberedMessageTextsScope::~NumberedMessageTextsScope()
{
    auto& list = installations();
    std::erase_if(list, [this](const Installed& installed) { return installed.ticket == m_ticket; });
}

std::optional<QString> numberedMessageText(const NumberedMessage& message)
{
    const auto& list = installations();
    if (list.empty() || !list.back().texts) return std::nullopt;
    return list.back().texts(message);
}

}  // namespace qx
