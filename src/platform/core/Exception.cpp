#include "platform/core/Exception.h"

#include "platform/core/NumberedMessage.h"

namespace qx {

Exception::Exception(const QString& message) : std::runtime_error(message.toStdString()) {}

// Out of line so that the type has one identity across every loaded library.
Exception::~Exception() = default;

QString exceptionText(const std::exception& e)
{
    if (const auto* numbered = dynamic_cast<const NumberedError*>(&e); numbered && numbered->number())
        if (std::optional<QString> text = numberedMessageText(*numbered->number())) return *text;
    return QString::fromUtf8(e.what());
}

}  // namespace qx
