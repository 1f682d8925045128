/*
 * Turns any standard exception into the text and class name shown to a person. A numbered error
 * uses its catalogue text when one exists, and class names are demangled through the C++ ABI.
 */
#include "platform/core/Exception.h"

#include "platform/core/NumberedMessage.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <typeinfo>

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

QString exceptionClassName(const std::exception& e)
{
    const char* mangled = typeid(e).name();
    int status = 0;
    // __cxa_demangle allocates with malloc, hence std::free as the deleter. On failure (status not
    // 0) the mangled name is returned instead.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : mangled);
}

}  // namespace qx
