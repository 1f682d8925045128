#pragma once
// The silent exception: an operation that was deliberately stopped (a
// validation that already showed its message, a Before-event that refuses)
// unwinds to the nearest caller without any further message. Every caller
// that reports errors to the user lets EAbort pass without showing it.

#include <exception>

namespace qx {

class EAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

// Stops the current operation silently.
[[noreturn]] inline void Abort()
{
    throw EAbort();
}

}  // namespace qx
