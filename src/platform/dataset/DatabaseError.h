#pragma once
// Errors raised by datasets and fields: operations in the wrong state, values
// a field cannot take, fields that do not exist, providers that answer with
// something that is no record packet.

#include <QString>
#include <stdexcept>

namespace qx {

class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

}  // namespace qx
