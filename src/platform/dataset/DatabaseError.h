#pragma once
// Errors raised by datasets and fields: operations in the wrong state, values
// a field cannot take, fields that do not exist, providers that answer with
// something that is no record packet. Those a person meets while entering a
// record carry their number in the message table.

#include "platform/core/NumberedMessage.h"

#include <QString>

namespace qx {

class DatabaseError : public NumberedError {
public:
    explicit DatabaseError(const QString& message, std::optional<NumberedMessage> number = std::nullopt)
        : NumberedError(message, std::move(number))
    {}
    QString message() const { return QString::fromUtf8(what()); }
};

// The messages of the field checks: "[%s] must not be empty", a text longer
// than its field holds, a value the field cannot take.
NumberedMessage FieldEmptyMessage(const QString& fieldLabel);
NumberedMessage FieldTooLongMessage(const QString& fieldLabel, int maxBytes);
NumberedMessage FieldValueMessage(const QString& fieldLabel, const QString& text);

}  // namespace qx
