#include "platform/core/Exception.h"

namespace qx {

Exception::Exception(const QString& message) : std::runtime_error(message.toStdString()) {}

// Out of line so that the type has one identity across every loaded library.
Exception::~Exception() = default;

QString exceptionText(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

}  // namespace qx
