/*
 * Implements automation by name. DispatchObject keeps one Member per lower-cased name, filled by
 * addMethod and addProperty. invoke, getProperty and setProperty look the name up and raise
 * DispatchError when the needed callable is missing. The ole helpers check that a Variant holds an
 * object before forwarding to it.
 */
#include "platform/core/Dispatch.h"

namespace qx {

DispatchError::DispatchError(const QString& message) : std::runtime_error(message.toStdString()) {}

Dispatch::~Dispatch() = default;

Variant Dispatch::call(const QString& name, VariantList args)
{
    return invoke(name, args);
}

DispatchObject::DispatchObject(QString className) : m_className(std::move(className)) {}

bool DispatchObject::hasMember(const QString& name) const
{
    return find(name) != nullptr;
}

const DispatchObject::Member* DispatchObject::find(const QString& name) const
{
    // Lower-casing here and at registration makes "Count", "count" and "COUNT" the same member.
    auto it = m_members.constFind(name.toLower());
    return it == m_members.constEnd() ? nullptr : &it.value();
}

void DispatchObject::unknown(const QString& name) const
{
    throw DispatchError(QStringLiteral("Method '%1' not supported by automation object (%2)").arg(name, m_className));
}

Variant DispatchObject::invoke(const QString& name, VariantList& args)
{
    const Member* m = find(name);
    if (!m) unknown(name);
    if (m->method) return m->method(args);
    // A method wins when a name has both. Calling a property-only name like a method passes the
    // arguments as its index.
    if (m->getter) return m->getter(args);  // a property read with call syntax
    unknown(name);
}

Variant DispatchObject::getProperty(const QString& name, const VariantList& index)
{
    const Member* m = find(name);
    if (!m || !m->getter) unknown(name);
    return m->getter(index);
}

void DispatchObject::setProperty(const QString& name, const Variant& value)
{
    const Member* m = find(name);
    if (!m || !m->setter) unknown(name);
    m->setter(value);
}

void DispatchObject::addMethod(const QString& name, Method method)
{
    // A method and a property of one name share a Member, so registering one keeps the other.
    m_members[name.toLower()].method = std::move(method);
}

void DispatchObject::addProperty(const QString& name, Getter getter, Setter setter)
{
    Member& m = m_members[name.toLower()];
    m.getter = std::move(getter);
    m.setter = std::move(setter);
}

void DispatchObject::requireArgs(const QString& member, const VariantList& args, int count) const
{
    // Example: requireArgs("Open", {x}, 2) on an object of class Class1 raises "Class1.Open: 2
    // arguments expected, 1 given".
    if (args.size() < count)
        throw DispatchError(QStringLiteral("%1.%2: %3 arguments expected, %4 given")
                                .arg(m_className, member)
                                .arg(count)
                                .arg(args.size()));
}

namespace {
DispatchPtr objectOf(const Variant& object, const QString& member)
{
    if (!object.isObject())
        throw DispatchError(QStringLiteral("Variant does not reference an automation object (calling %1)").arg(member));
    return object.toObject();
}
}  // namespace

Variant oleInvoke(const Variant& object, const QString& name, VariantList args)
{
    // args is this function's own copy, so values written into it by the object are not seen by
    // the caller.
    return objectOf(object, name)->invoke(name, args);
}

Variant oleGet(const Variant& object, const QString& name)
{
    return objectOf(object, name)->getProperty(name);
}

void olePut(const Variant& object, const QString& name, const Variant& value)
{
    objectOf(object, name)->setProperty(name, value);
}

}  // namespace qx
