#pragma once
// The suite's numbered messages (type letter and six-digit id) in the three
// interface languages, read from the server's message table QRXMG once per
// login. The messages about the connection itself (E 000015, E 000016), a
// refused login (E 000004, E 000017 to E 000021), the free text E 000032 and
// those of the client's record checks are known without a server.

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

namespace qx::suite {

struct MessageTexts {
    QString simplified;   // code page 936
    QString traditional;  // code page 950
    QString english;      // code page 437
};

// The text for an interface code page; an empty translation falls back to
// the Simplified Chinese text.
QString textForCodePage(const MessageTexts& texts, int codePage);
// "E" and "000001" from any spelling ("e", "1", " 000001 ").
QString messageKey(const QString& type, const QString& id);

class MessageTable {
public:
    using Loader = std::function<QHash<QString, MessageTexts>()>;
    explicit MessageTable(Loader loader);

    // The text, or "[E 000123]" for a message nobody wrote. Raises what the
    // loader raises while the table cannot be read, unless the message is
    // one known without a server.
    QString text(const QString& type, const QString& id, int codePage);
    void forget() { m_loaded.reset(); }

private:
    Loader m_loader;
    std::optional<QHash<QString, MessageTexts>> m_loaded;
};

}  // namespace qx::suite
