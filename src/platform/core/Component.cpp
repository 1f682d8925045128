/*
 * Keeps a side table that maps each QObject to its owner, its owned components and its
 * free-notification observers, and looks up Qt properties and public methods by name without
 * regard to case. nodeOf creates nodes on demand and hooks the object's destroyed signal, so
 * objectDestroyed can tell observers, detach the object from its owner and free whatever it still
 * owns. freeComponent runs beforeDestruction, frees owned parts last first and then deletes, so by
 * the time the owner's destroyed handler runs its list is normally empty. bindHandler ties a
 * signal to a named method through a HandlerBinding that forwards the raw signal arguments.
 */
#include "platform/core/Component.h"

#include "platform/core/ExceptionBarrier.h"

#include <QPointer>

#include <unordered_map>

namespace qx {

ComponentEvents::~ComponentEvents() = default;
// The default handlers do nothing, so an implementer overrides only what it needs.
void ComponentEvents::notification(QObject*, Operation) {}
void ComponentEvents::beforeDestruction() {}

namespace {

// What the model knows about one object. Objects get a node the first time
// they own, are owned, are observed or are freed.
struct Node {
    QPointer<QObject> owner;
    QList<QObject*> components;          // owned, creation order
    QList<QPointer<QObject>> observers;  // told when this object is freed
    // Set by freeComponent before anything else runs. It stops a second free of the same object
    // and silences Remove notifications to this owner while its parts are freed.
    bool destroying = false;
};

// Never destroyed: objects may outlive static destruction at exit.
// std::unordered_map keeps references to nodes valid while others are added.
std::unordered_map<const QObject*, Node>& nodes()
{
    static auto* map = new std::unordered_map<const QObject*, Node>();
    return *map;
}

Node* findNode(const QObject* object)
{
    // Looks up without creating a node, unlike nodeOf, so a query about an unknown object leaves
    // the table unchanged.
    auto it = nodes().find(object);
    return it == nodes().end() ? nullptr : &it->second;
}

void objectDestroyed(QObject* object);

Node& nodeOf(QObject* object)
{
    auto [it, inserted] = nodes().try_emplace(object);
    // The destroyed connection is made once, when the node is first created. The lambda captures
    // the raw pointer, which is the table key.
    if (inserted) QObject::connect(object, &QObject::destroyed, [object] { objectDestroyed(object); });
    return it->second;
}

void notify(QObject* target, QObject* component, Operation operation)
{
    // Only objects that also derive from ComponentEvents hear anything; dynamic_cast crosses from
    // QObject to that second base.
    if (auto* events = dynamic_cast<ComponentEvents*>(target)) events->notification(component, operation);
}

// The owner hears first, then every component it owns.
void notifyOwnerAndComponents(QObject* owner, QObject* component, Operation operation)
{
    notify(owner, component, operation);
    const Node* ownerNode = findNode(owner);
    if (!ownerNode) return;
    // Copied, because a handler may change ownership and so alter the list while it is being
    // walked.
    const QList<QObject*> siblings = ownerNode->components;
    for (QObject* sibling : siblings)
        if (sibling != component) notify(sibling, component, operation);
}

void leaveOwner(QObject* component, Node& node)
{
    QObject* owner = node.owner;
    // The link is cleared before anyone is told, so handlers already see the component without an
    // owner.
    node.owner = nullptr;
    if (!owner) return;
    Node* ownerNode = findNode(owner);
    if (!ownerNode) return;
    ownerNode->components.removeOne(component);
    // An owner that is being freed does not hear about each of its parts.
    if (!ownerNode->destroying) notifyOwnerAndComponents(owner, component, Operation::Remove);
}

void objectDestroyed(QObject* object)
{
    auto it = nodes().find(object);
    if (it == nodes().end()) return;
    // The node is moved out and erased first, so anything run below that asks about this object
    // finds no node.
    Node node = std::move(it->second);
    nodes().erase(it);

    for (const QPointer<QObject>& observer : node.observers)
        if (observer) notify(observer, object, Operation::Remove);
    leaveOwner(object, node);

    // Deleted directly rather than freed: what it owns goes now.
    for (qsizetype i = node.components.size() - 1; i >= 0; --i) {
        QObject* owned = node.components.at(i);
        // The owned part's owner link is cleared, so its own destruction does not look for this
        // now-erased owner node.
        if (Node* ownedNode = findNode(owned)) ownedNode->owner = nullptr;
        freeComponent(owned);
    }
}

bool sameName(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// The type of a parameter; a reference parameter ("var" in a handler's
// signature) has no meta type of its own and counts as its referred type.
QMetaType parameterType(const QMetaMethod& m, int index)
{
    const QMetaType type = m.parameterMetaType(index);
    if (type.isValid()) return type;
    // Example: a parameter spelled "int&" has no valid meta type; chopping the ampersand looks up
    // "int".
    QByteArray name = m.parameterTypes().value(index);
    if (name.endsWith('&')) name.chop(1);
    return QMetaType::fromName(name);
}

bool isPublished(const QMetaMethod& m)
{
    return m.access() == QMetaMethod::Public &&
           (m.methodType() == QMetaMethod::Method || m.methodType() == QMetaMethod::Slot);
}

}  // namespace

// --- ownership -----------------------------------------------------------

void setOwner(QObject* component, QObject* owner)
{
    if (!component || component == owner) return;
    Node& node = nodeOf(component);
    // Setting the same owner again changes nothing and sends no notification, so the component
    // keeps its place in the list.
    if (node.owner == owner) return;
    leaveOwner(component, node);
    if (!owner) return;
    Node& ownerNode = nodeOf(owner);
    ownerNode.components.append(component);
    nodeOf(component).owner = owner;
    // Insert is sent only after both the list and the link are updated, so handlers see the
    // finished state.
    notifyOwnerAndComponents(owner, component, Operation::Insert);
}

QObject* ownerOf(const QObject* component)
{
    const Node* node = findNode(component);
    return node ? node->owner.data() : nullptr;
}

QList<QObject*> components(const QObject* owner)
{
    const Node* node = findNode(owner);
    return node ? node->components : QList<QObject*>();
}

int componentCount(const QObject* owner)
{
    const Node* node = findNode(owner);
    return node ? int(node->components.size()) : 0;
}

QObject* findComponent(const QObject* owner, const QString& name)
{
    // An empty name never matches, although unnamed components have an empty objectName.
    if (name.isEmpty()) return nullptr;
    for (QObject* c : components(owner))
        if (c->objectName().compare(name, Qt::CaseInsensitive) == 0) return c;
    return nullptr;
}

QObject* findOwnedComponent(const QObject* owner, const QString& name)
{
    if (!owner) return nullptr;
    if (QObject* own = findComponent(owner, name)) return own;
    // The owner's direct components are all checked before any deeper level. After that, each
    // component's own tree is searched in creation order.
    for (QObject* c : components(owner))
        if (QObject* deeper = findOwnedComponent(c, name)) return deeper;
    return nullptr;
}

void freeNotification(QObject* subject, QObject* observer)
{
    // Null pointers and an object observing itself are ignored, and an observer already listed is
    // not added again, so it hears a single Remove.
    if (!subject || !observer || subject == observer) return;
    Node& node = nodeOf(subject);
    for (const QPointer<QObject>& o : node.observers)
        if (o == observer) return;
    node.observers.append(observer);
}

void removeFreeNotification(QObject* subject, QObject* observer)
{
    if (Node* node = findNode(subject))
        node->observers.removeIf([observer](const QPointer<QObject>& o) { return !o || o == observer; });
}

void freeComponent(QObject* component)
{
    if (!component) return;
    // A repeated call while freeing is under way returns at once. nodeOf gives a component with no
    // node one, along with its destroyed hook.
    if (nodeOf(component).destroying) return;
    nodeOf(component).destroying = true;
    if (auto* events = dynamic_cast<ComponentEvents*>(component)) events->beforeDestruction();
    // Freeing one part may free others: free only those still owned. A part
    // whose own freeing is under way stays listed until it is deleted.
    const QList<QObject*> owned = components(component);
    // Walks a snapshot from the end. The check against the live list skips parts that an earlier
    // free has already removed.
    for (auto it = owned.crbegin(); it != owned.crend(); ++it)
        if (components(component).contains(*it)) freeComponent(*it);
    // Deleting emits destroyed, and objectDestroyed then tells the observers and removes the
    // component from its owner's list.
    delete component;
}

bool isDestroying(const QObject* component)
{
    const Node* node = findNode(component);
    return node && node->destroying;
}

// --- published properties ------------------------------------------------

QMetaProperty publishedProperty(const QObject* object, const QString& name)
{
    if (!object) return {};
    const QString wanted = sameName(name, "Name") ? QStringLiteral("objectName") : name;
    const QMetaObject* mo = object->metaObject();
    const QByteArray exact = wanted.toLatin1();
    // An exact match wins. Otherwise properties are scanned in index order, so a base-class
    // property comes before a derived one of the same caseless name.
    if (int i = mo->indexOfProperty(exact.constData()); i >= 0) return mo->property(i);
    for (int i = 0; i < mo->propertyCount(); ++i)
        if (sameName(wanted, mo->property(i).name())) return mo->property(i);
    return {};
}

bool hasProperty(const QObject* object, const QString& name)
{
    return publishedProperty(object, name).isValid();
}

bool hasProperty(const QObject* object, const QString& name, QMetaType type)
{
    const QMetaProperty p = publishedProperty(object, name);
    return p.isValid() && p.metaType() == type;
}

QVariant getProperty(const QObject* object, const QString& name)
{
    const QMetaProperty p = publishedProperty(object, name);
    return p.isValid() ? p.read(object) : QVariant();
}

bool setProperty(QObject* object, const QString& name, const QVariant& value)
{
    const QMetaProperty p = publishedProperty(object, name);
    if (!p.isValid() || !p.isWritable()) return false;
    QVariant converted = value;
    // Enum properties skip conversion and the value goes to write as given. Any other value must
    // already have the property's type or convert to it; for example, the QString "12" becomes 12
    // for an int property.
    if (!p.isEnumType() && converted.metaType() != p.metaType() && !converted.convert(p.metaType())) return false;
    return p.write(object, converted);
}

// --- published methods ---------------------------------------------------

QMetaMethod publishedMethod(const QObject* object, const QString& name, int argCount)
{
    if (!object) return {};
    const QMetaObject* mo = object->metaObject();
    QMetaMethod caseless;
    // Search from the most derived class so that a redeclared method wins.
    for (int i = mo->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod m = mo->method(i);
        if (!isPublished(m) || (argCount >= 0 && m.parameterCount() != argCount)) continue;
        // An exact-case match ends the search at once. Otherwise the first caseless match seen,
        // which is the most derived one, is kept.
        if (m.name() == name.toLatin1()) return m;
        if (!caseless.isValid() && sameName(name, m.name().constData())) caseless = m;
    }
    return caseless;
}

bool hasMethod(const QObject* object, const QString& name)
{
    return publishedMethod(object, name).isValid();
}

bool invokeMethod(QObject* object, const QString& name, QVariantList& args, QVariant* result)
{
    const QMetaMethod method = publishedMethod(object, name, int(args.size()));
    if (!method.isValid()) return false;

    QVariantList values = args;
    // Slot 0 is the return value and slots 1..n are the arguments, as metacall expects. Each slot
    // points into a converted QVariant in values, which outlives the call.
    QList<void*> argv(values.size() + 1, nullptr);
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QMetaType type = parameterType(method, int(i));
        if (!type.isValid() || (values[i].metaType() != type && !values[i].convert(type))) return false;
        argv[i + 1] = values[i].data();
    }
    QVariant returned;
    // A void method leaves slot 0 null. Otherwise a default value of the return type is created
    // for the method to write into.
    if (method.returnMetaType().isValid() && method.returnMetaType().id() != QMetaType::Void) {
        returned = QVariant(method.returnMetaType());
        argv[0] = returned.data();
    }
    QMetaObject::metacall(object, QMetaObject::InvokeMetaMethod, method.methodIndex(), argv.data());
    // The whole converted list is copied back, so by-value arguments in args also come back with
    // their converted types.
    args = values;
    if (result) *result = returned;
    return true;
}

bool invokeMethod(QObject* object, const QString& name)
{
    QVariantList none;
    return invokeMethod(object, name, none);
}

// --- handlers bound by name ----------------------------------------------

namespace {

// Receives one signal of a component and calls the handler with the
// component prepended when the handler wants its sender. It uses the
// receiving end of the meta-object system directly, as signal spies do, so
// that any signal can reach any fitting handler.
class HandlerBinding : public QObject {
public:
    HandlerBinding(QObject* component, QObject* target, QMetaMethod handler, bool passSender)
        : QObject(component), m_component(component), m_target(target), m_handler(handler), m_passSender(passSender)
    {}

    bool connectTo(const QMetaMethod& signal)
    {
        // The slot index is the first one past QObject's own methods. qt_metacall subtracts
        // QObject's share, so this slot arrives there as index 0.
        return bool(QMetaObject::connect(m_component, signal.methodIndex(), this,
                                         QObject::staticMetaObject.methodCount(), Qt::DirectConnection));
    }

    int qt_metacall(QMetaObject::Call call, int id, void** argv) override
    {
        // QObject::qt_metacall handles its own indices and returns the rest rebased. Index 0 is
        // the only slot used, and -1 reports the call as handled.
        id = QObject::qt_metacall(call, id, argv);
        if (id < 0 || call != QMetaObject::InvokeMetaMethod) return id;
        if (id == 0) fire(argv);
        return -1;
    }

private:
    void fire(void** signalArgs)
    {
        if (!m_target) return;
        QObject* sender = m_component;
        QList<void*> argv(m_handler.parameterCount() + 1, nullptr);
        int next = 1;
        if (m_passSender) argv[next++] = &sender;
        // Example: for handler miAddClick(QObject* Sender, bool checked) and signal clicked(bool),
        // argv[1] points to sender and argv[2] to signalArgs[1]. Slot 0 of the signal is never
        // passed, and trailing signal arguments beyond the handler's are dropped.
        for (int i = 1; next < argv.size(); ++i) argv[next++] = signalArgs[i];
        // A handler is where a command ends: what it raises is told here and
        // goes no further into the event loop.
        runGuarded(QString::fromLatin1(m_handler.name()), [&] {
            QMetaObject::metacall(m_target, QMetaObject::InvokeMetaMethod, m_handler.methodIndex(), argv.data());
        });
    }

    QObject* m_component;
    QPointer<QObject> m_target;
    QMetaMethod m_handler;
    bool m_passSender;
};

bool acceptsSender(const QMetaMethod& handler, const QObject* component)
{
    if (handler.parameterCount() < 1) return false;
    const QMetaType type = parameterType(handler, 0);
    // The first parameter must be a QObject pointer type. If that type has no meta object, any
    // component fits; otherwise the component must inherit its class.
    if (!(type.flags() & QMetaType::PointerToQObject)) return false;
    const QMetaObject* wanted = type.metaObject();
    return !wanted || component->metaObject()->inherits(wanted);
}

// Handler parameters from `first` on match the leading signal parameters.
bool takesSignalArgs(const QMetaMethod& handler, int first, const QMetaMethod& signal)
{
    const int count = handler.parameterCount() - first;
    if (count > signal.parameterCount()) return false;
    for (int i = 0; i < count; ++i) {
        const QMetaType wanted = parameterType(handler, first + i);
        // Types must be equal, since no conversion happens between signal and handler arguments.
        if (!wanted.isValid() || wanted != parameterType(signal, i)) return false;
    }
    return true;
}

QList<QMetaMethod> signalsNamed(const QObject* component, const char* signal)
{
    const QByteArray wanted = QMetaObject::normalizedSignature(signal);
    // Normalizing makes spacing irrelevant. With parentheses only the exact signature matches;
    // without them every overload of the name does, so "clicked" finds both clicked() and
    // clicked(bool).
    const bool bySignature = wanted.contains('(');
    QList<QMetaMethod> found;
    const QMetaObject* mo = component->metaObject();
    for (int i = 0; i < mo->methodCount(); ++i) {
        const QMetaMethod m = mo->method(i);
        if (m.methodType() != QMetaMethod::Signal) continue;
        if (bySignature ? m.methodSignature() == wanted : m.name() == wanted) found.append(m);
    }
    return found;
}

}  // namespace

bool bindHandler(QObject* component, const char* signal, QObject* target, const QString& handlerName)
{
    if (!component || !target || !signal) return false;
    const QList<QMetaMethod> candidates = signalsNamed(component, signal);
    const QMetaObject* mo = target->metaObject();
    // Handlers are tried from the most derived class, and the first handler and signal overload
    // that fit and connect win, so at most one binding is made.
    for (int i = mo->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod handler = mo->method(i);
        if (!isPublished(handler) || !sameName(handlerName, handler.name().constData())) continue;
        const bool withSender = acceptsSender(handler, component);
        for (const QMetaMethod& s : candidates) {
            if (!takesSignalArgs(handler, withSender ? 1 : 0, s)) continue;
            auto* binding = new HandlerBinding(component, target, handler, withSender);
            if (binding->connectTo(s)) {
                // deleteLater defers removal of the binding to the event loop.
                QObject::connect(target, &QObject::destroyed, binding, &QObject::deleteLater);
                return true;
            }
            delete binding;
        }
    }
    return false;
}

QString handlerName(const QObject* component, const QString& event)
{
    return component ? component->objectName() + event : QString();
}

bool bindHandlerByName(QObject* component, const char* signal, const QString& event, QObject* target)
{
    // An unnamed component would yield only the event name as handler, so it is refused.
    if (!component || component->objectName().isEmpty()) return false;
    return bindHandler(component, signal, target, handlerName(component, event));
}

}  // namespace qx
