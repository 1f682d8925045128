/*
 * A scripted server object for the daemon tests, registered under the application server's class
 * name. The constructor registers each method and property as a lambda on DispatchObject. Methods
 * receive the argument list by reference, so changes they make are visible to the caller. Two
 * static counters track constructions and destructions across all instances, and tests compare
 * them before and after a session.
 */
#include "EchoServer.h"

#include <QThread>

using namespace qx;

// Atomic because objects are created and destroyed on the daemon's threads while tests read the
// counters from their own thread.
std::atomic_int EchoServer::alive{0};
std::atomic_int EchoServer::created{0};

EchoServer::EchoServer() : DispatchObject(QStringLiteral("SrvIS01S.Class1"))
{
    ++alive;
    ++created;
    addMethod(QStringLiteral("Connect"), [this](VariantList& args) {
        requireArgs(QStringLiteral("Connect"), args, 1);
        // args[0][1] is element 1 of the login array, the user name. No check against the
        // authenticated user happens here.
        m_user = args[0][1].toString();
        return Variant(0);
    });
    addMethod(QStringLiteral("SvrData"),
              [this](VariantList&) { return Variant(QStringLiteral("USER_ID=%1\nUSER_GROUP=G1").arg(m_user)); });
    addMethod(QStringLiteral("Echo"), [this](VariantList& args) {
        requireArgs(QStringLiteral("Echo"), args, 1);
        return args[0];
    });
    // Both arguments are passed by reference.
    addMethod(QStringLiteral("Swap"), [this](VariantList& args) {
        requireArgs(QStringLiteral("Swap"), args, 2);
        std::swap(args[0], args[1]);
        return Variant(QStringLiteral("swapped"));
    });
    addMethod(QStringLiteral("Fail"),
              [](VariantList& args) -> Variant { throw DispatchError(args.value(0).toString()); });
    addMethod(QStringLiteral("Sleep"), [](VariantList& args) {
        // Blocks the serving thread for the given number of milliseconds, which lets tests exceed
        // the caller's time limit.
        QThread::msleep(args.value(0).toInt());
        return args.value(0);
    });
    addMethod(QStringLiteral("MakeObject"), [](VariantList&) {
        return Variant(DispatchPtr(std::make_shared<DispatchObject>(QStringLiteral("Echo.Child"))));
    });
    addProperty(
        QStringLiteral("Counter"), [this](const VariantList&) { return Variant(m_counter); },
        [this](const Variant& v) { m_counter = v.toInt(); });
    addProperty(QStringLiteral("Twice"), [](const VariantList& index) { return Variant(index.value(0).toInt() * 2); });
}

EchoServer::~EchoServer()
{
    --alive;
}

extern "C" qx::Dispatch* CreateEchoServer()
{
    return new EchoServer;
}
