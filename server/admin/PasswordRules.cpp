/*
 * Checks and reads passwords for the administration tool. minimumPasswordLength reads the
 * configured minimum and bounds it, passwordProblem tests a candidate against that minimum and the
 * user ID, and enteredPassword takes the --password value or reads the password twice from
 * standard input. HiddenInput switches terminal echo off for as long as it lives, so both prompts
 * of one enteredPassword call run under a single instance. promptedLine prints its prompt only on
 * a terminal, so piped input is read without prompts.
 */
#include "admin/PasswordRules.h"

#include "admin/AdminCommands.h"
#include "platform/core/IniFile.h"

#include <QTextStream>

#include <cstdio>

#include <termios.h>
#include <unistd.h>

namespace qx::server::admin {

namespace {

// The upper bound of [Passwords] MinimumLength: 0 or 129 is refused, 1 and 128 are accepted.
constexpr int kLongestMinimum = 128;

// Turns the terminal's echo off while it lives, when standard input is one.
class HiddenInput {
public:
    HiddenInput()
    {
        // The settings are saved only when tcgetattr succeeds, so the destructor restores only
        // settings that were really read.
        m_terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &m_saved) == 0;
        if (!m_terminal) return;
        termios quiet = m_saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // TCSAFLUSH also discards input that was typed but not yet read, so nothing typed before
        // the prompt counts as the password.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    ~HiddenInput()
    {
        if (m_terminal) tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_saved);
    }
    // Copying is deleted, so the saved settings are restored exactly once.
    HiddenInput(const HiddenInput&) = delete;
    HiddenInput& operator=(const HiddenInput&) = delete;

    bool terminal() const { return m_terminal; }

private:
    termios m_saved{};
    bool m_terminal = false;
};

QString promptedLine(QTextStream& in, const HiddenInput& input, const QString& prompt)
{
    QTextStream terminal(stderr);
    if (input.terminal()) terminal << prompt << Qt::flush;
    const QString line = in.readLine();
    if (input.terminal()) terminal << Qt::endl;  // the Enter that was not echoed
    return line;
}

}  // namespace

int minimumPasswordLength(const QString& configFile)
{
    if (configFile.isEmpty()) return kDefaultMinimumPasswordLength;
    const int minimum =
        IniFile(configFile)
            .readInteger(QStringLiteral("Passwords"), QStringLiteral("MinimumLength"), kDefaultMinimumPasswordLength);
    // An unset key yields the default of 8; a set value of 0 or 200 throws and names the file.
    if (minimum < 1 || minimum > kLongestMinimum)
        throw AdminRefusal(QStringLiteral("%1: [Passwords] MinimumLength %2 is not 1 to %3.")
                               .arg(configFile)
                               .arg(minimum)
                               .arg(kLongestMinimum));
    return minimum;
}

QString passwordProblem(const QString& user, const QString& password, int minimumLength)
{
    if (password.isEmpty()) return QStringLiteral("An empty password is not accepted.");
    if (password.size() < minimumLength)
        return QStringLiteral("The password is shorter than %1 characters.").arg(minimumLength);
    // The comparison ignores case, so the user "Admin" may not take "aDMIN", provided it passed
    // the length test first.
    if (password.compare(user, Qt::CaseInsensitive) == 0) return QStringLiteral("The password may not be the user ID.");
    return {};
}

QString enteredPassword(const QString& user, const std::optional<QString>& given)
{
    if (given) return *given;
    const HiddenInput input;
    QTextStream in(stdin);
    const QString first = promptedLine(in, input, QStringLiteral("Password of %1: ").arg(user));
    const QString second = promptedLine(in, input, QStringLiteral("The same password again: "));
    // On a mismatch the HiddenInput destructor still restores the echo while the refusal unwinds.
    if (first != second) throw AdminRefusal(QStringLiteral("The two passwords differ; nothing was stored."));
    return first;
}

}  // namespace qx::server::admin
