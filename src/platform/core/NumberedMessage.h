#pragma once
// Errors a person is shown by their number in the suite's message table, so
// that they read in the interface language. The platform raises them with a
// developer's English text (kept in what() for logs and for programs that run
// without a message table); the screen that owns the message table installs
// the texts while it is open.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>

namespace qx {

struct NumberedMessage {
    QString type;  // "E", "W" ...
    QString id;    // "000003"
    QStringList args;
};

class NumberedError : public std::runtime_error {
public:
    NumberedError(const QString& developerText, std::optional<NumberedMessage> number);
    ~NumberedError() override;
    const std::optional<NumberedMessage>& number() const { return m_number; }

private:
    std::optional<NumberedMessage> m_number;
};

// The text of a numbered message in the interface language, or nothing when
// the table does not know it.
using NumberedMessageTexts = std::function<std::optional<QString>(const NumberedMessage&)>;

// Installs the texts for as long as it lives; the newest installation
// answers, and removing one gives the answer back to the one before.
class NumberedMessageTextsScope {
public:
    explicit NumberedMessageTextsScope(NumberedMessageTexts texts);
    ~NumberedMessageTextsScope();
    NumberedMessageTextsScope(const NumberedMessageTextsScope&) = delete;
    NumberedMessageTextsScope& operator=(const NumberedMessageTextsScope&) = delete;

private:
    int m_ticket;
};

// The installed text of the message, if any.
std::optional<QString> numberedMessageText(const NumberedMessage& message);

}  // namespace qx
