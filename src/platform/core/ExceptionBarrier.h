#pragma once
// Where an exception ends that no command caught. Qt does not let
// exceptions pass through its event handlers: a command, key, click or timer
// that raises runs behind the barrier, which tells the person once (in the
// interface language, by the message table's number where the error has
// one), writes the command and the error to the log and lets the screen go
// on as it was: nothing is posted, cancelled or closed on its behalf. A
// silent abort (EAbort) has been told already and passes quietly.
//
// The shell's application object puts the whole program behind it; the
// module runs its own handlers behind it too, for hosts that have none.

#include <QString>

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace qx {

// Tells and logs the exception being handled; call it only inside a catch
// block. `command` names what raised it ("miDeleteClick", "key F8").
void reportEscapedException(const QString& command) noexcept;

// Runs fn behind the barrier; true when it ended without an exception.
template <class Fn>
bool runGuarded(const QString& command, Fn&& fn) noexcept
{
    try {
        std::forward<Fn>(fn)();
        return true;
    } catch (...) {
        reportEscapedException(command);
        return false;
    }
}

// A slot for QObject::connect that runs fn behind the barrier; fn takes
// all of the signal's arguments or none.
template <class Fn>
auto guardedSlot(QString command, Fn fn)
{
    return [command = std::move(command), fn = std::move(fn)](const auto&... args) {
        runGuarded(command, [&] {
            if constexpr (std::is_invocable_v<const Fn&, decltype(args)...>)
                fn(args...);
            else
                fn();
        });
    };
}

// Writes one line about an escaped exception to a log. Without one
// installed, the lines go to standard error.
using EscapedExceptionLog = std::function<void(const QString& line)>;

// Installs the log for as long as it lives; the newest installation writes.
class EscapedExceptionLogScope {
public:
    explicit EscapedExceptionLogScope(EscapedExceptionLog log);
    ~EscapedExceptionLogScope();
    EscapedExceptionLogScope(const EscapedExceptionLogScope&) = delete;
    EscapedExceptionLogScope& operator=(const EscapedExceptionLogScope&) = delete;

private:
    int m_ticket;
};

}  // namespace qx
