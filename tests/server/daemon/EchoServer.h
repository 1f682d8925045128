#pragma once
// A stand-in server object for the daemon tests, registered under the
// application server's class name by each test program (in process) or
// through a registry file (for the daemon as a child process).

#include "platform/core/Dispatch.h"

#include <QStringList>

#include <atomic>

class EchoServer : public qx::DispatchObject {
public:
    EchoServer();
    ~EchoServer() override;

    static std::atomic_int alive;    // objects not yet destroyed
    static std::atomic_int created;  // objects ever created

private:
    QString m_user;  // element 1 of the last Connect
    int m_counter = 0;
};

extern "C" qx::Dispatch* CreateEchoServer();
