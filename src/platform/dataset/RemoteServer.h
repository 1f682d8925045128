#pragma once
// What a client dataset needs of a connection component: the application
// server object, reached when the dataset first talks to its provider (so
// the connection may be opened after the dataset was wired to it).

#include "platform/core/Variant.h"

#include <QObject>

namespace qx {

class RemoteServer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The server object; raises when the connection cannot supply one.
    virtual DispatchPtr appServer() = 0;
};

}  // namespace qx
