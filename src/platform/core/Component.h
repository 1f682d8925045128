#pragma once
// The component model of designed forms on top of Qt objects.
//
// A component is any QObject; its objectName is its Name. Ownership is kept
// apart from the Qt parent: an owner lists the components it owns in
// creation order (a form owns its data module and the dialogs it creates,
// which are no Qt children of it) and frees them when it is freed. Objects
// that need to know when another one goes away ask for a free notification.
//
// Published properties are Qt properties and published methods are
// Q_INVOKABLE methods or public slots; both are found by name without
// regard to case. Event handlers bind by name: the handler of "miAdd"'s
// "Click" event is the published method "miAddClick" of the form.

#include <QList>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QObject>
#include <QVariant>

namespace qx {

enum class Operation { Insert, Remove };

// Implemented by components that react when others join or leave their
// owner, or that must run code while still whole before they are freed.
class ComponentEvents {
public:
    virtual ~ComponentEvents();
    // Told to the owner and its other components when a component joins or
    // leaves the owner, and to each object that asked to be told when the
    // component is freed. On removal the component may already be partly
    // destroyed: compare the pointer, never use it.
    virtual void notification(QObject* component, Operation operation);
    // Runs first when the component is freed, before its owned components
    // and before any destructor.
    virtual void beforeDestruction();
};

// --- ownership -----------------------------------------------------------

// Moves component to owner's list (at the end); nullptr leaves the owner.
void setOwner(QObject* component, QObject* owner);
QObject* ownerOf(const QObject* component);
// The owned components in creation order.
QList<QObject*> components(const QObject* owner);
int componentCount(const QObject* owner);
// The owned component with that name (case-insensitive), or nullptr.
QObject* findComponent(const QObject* owner, const QString& name);
// The same, searched through what the owned components own in turn (a
// form's data module's datasets), nearest owner first.
QObject* findOwnedComponent(const QObject* owner, const QString& name);
template <class T>
T* findOwnedComponent(const QObject* owner, const QString& name)
{
    return qobject_cast<T*>(findOwnedComponent(owner, name));
}

// observer is told (Operation::Remove) when subject is freed.
void freeNotification(QObject* subject, QObject* observer);
void removeFreeNotification(QObject* subject, QObject* observer);

// Frees a component: its beforeDestruction runs, then its owned components
// are freed (last created first) while it is still whole, then it is
// deleted. A component deleted directly still frees what it owns.
void freeComponent(QObject* component);
// True from the start of freeComponent on.
bool isDestroying(const QObject* component);

// --- published properties ------------------------------------------------

// The Qt property of that name, case-insensitive; "Name" stands for the
// objectName. Invalid when there is none.
QMetaProperty publishedProperty(const QObject* object, const QString& name);
bool hasProperty(const QObject* object, const QString& name);
// Also requires the property's type (a property of type QFont named "Font").
bool hasProperty(const QObject* object, const QString& name, QMetaType type);
// Invalid QVariant when there is no such property.
QVariant getProperty(const QObject* object, const QString& name);
// False when there is no such writable property or the value does not
// convert to its type.
bool setProperty(QObject* object, const QString& name, const QVariant& value);

// --- published methods ---------------------------------------------------

// A public invokable method or slot of that name (case-insensitive); with
// argCount >= 0 only one taking that many arguments.
QMetaMethod publishedMethod(const QObject* object, const QString& name, int argCount = -1);
bool hasMethod(const QObject* object, const QString& name);
// Calls the method taking args.size() arguments; each argument is converted
// to the parameter's type and reference parameters write back into args.
// False when there is no such method or an argument does not convert.
// Exceptions raised by the method pass through.
bool invokeMethod(QObject* object, const QString& name, QVariantList& args, QVariant* result = nullptr);
bool invokeMethod(QObject* object, const QString& name);

// --- handlers bound by name ----------------------------------------------

// Connects component's signal (a name such as "clicked", or a signature
// such as "clicked(bool)") to target's published method handlerName. The
// handler may take the sender first (any QObject pointer type the component
// is) followed by leading arguments of the signal, or only leading signal
// arguments, or nothing. The binding ends with either object. False when
// the target has no such method or no overload of the signal fits it; a
// caller that cannot go on without the binding must not ignore that.
[[nodiscard]] bool bindHandler(QObject* component, const char* signal, QObject* target, const QString& handlerName);
// The handler named after the component and the event: Name + event.
QString handlerName(const QObject* component, const QString& event);
[[nodiscard]] bool bindHandlerByName(QObject* component, const char* signal, const QString& event, QObject* target);

}  // namespace qx
