#pragma once
// The general exception of framework operations: a message meant for the
// person using the program, kept exactly as given (line breaks included).

#include <QString>
#include <stdexcept>

namespace qx {

class Exception : public std::runtime_error {
public:
    explicit Exception(const QString& message);
    ~Exception() override;
    QString message() const { return QString::fromUtf8(what()); }
};

// The text of any standard exception, as a person would be shown it.
QString exceptionText(const std::exception& e);

// The exception's class name as the program spells it ("qx::Exception").
QString exceptionClassName(const std::exception& e);

}  // namespace qx
