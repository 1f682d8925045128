#pragma once
// Notices a client that goes away while its call runs and stops the database
// statement the call's thread is running, so that an abandoned query does not
// hold a core until it ends. One watcher thread serves every session.

#include <QtGlobal>

class QThread;

namespace qx::daemon {

class ClientWatch {
public:
    // Watches the socket while the object lives.
    ClientWatch(qintptr socketDescriptor, QThread* callThread);
    ~ClientWatch();
    ClientWatch(const ClientWatch&) = delete;
    ClientWatch& operator=(const ClientWatch&) = delete;

private:
    quint64 m_id;
};

}  // namespace qx::daemon
