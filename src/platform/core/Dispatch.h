#pragma once
// Automation by name: objects whose methods and properties are reached by
// member name at run time. Member names are matched without regard to case.

#include "platform/core/Variant.h"

#include <QHash>
#include <functional>
#include <memory>

namespace qx {

// Raised for an unknown member, a call on something that is no object, or a
// failure reported by the object itself.
class DispatchError : public std::runtime_error {
public:
    explicit DispatchError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

class Dispatch : public std::enable_shared_from_this<Dispatch> {
public:
    virtual ~Dispatch();

    // The class name used in error texts ("SrvIS01S.Class1" ...).
    virtual QString className() const = 0;
    virtual bool hasMember(const QString& name) const = 0;

    // Calls a method. Arguments passed by reference ("var" and "out"
    // parameters) are changed in place in args.
    virtual Variant invoke(const QString& name, VariantList& args) = 0;
    virtual Variant getProperty(const QString& name, const VariantList& index = {}) = 0;
    virtual void setProperty(const QString& name, const Variant& value) = 0;

    // Convenience for calls whose arguments are all passed by value.
    Variant call(const QString& name, VariantList args = {});
};

// A dispatch object whose members are registered in a table at construction.
class DispatchObject : public Dispatch {
public:
    using Method = std::function<Variant(VariantList& args)>;
    using Getter = std::function<Variant(const VariantList& index)>;
    using Setter = std::function<void(const Variant& value)>;

    explicit DispatchObject(QString className);

    QString className() const override { return m_className; }
    bool hasMember(const QString& name) const override;
    Variant invoke(const QString& name, VariantList& args) override;
    Variant getProperty(const QString& name, const VariantList& index = {}) override;
    void setProperty(const QString& name, const Variant& value) override;

protected:
    void addMethod(const QString& name, Method method);
    void addProperty(const QString& name, Getter getter, Setter setter = {});
    // Raises DispatchError unless args has at least count elements.
    void requireArgs(const QString& member, const VariantList& args, int count) const;

private:
    struct Member {
        Method method;
        Getter getter;
        Setter setter;
    };
    const Member* find(const QString& name) const;
    [[noreturn]] void unknown(const QString& name) const;

    QString m_className;
    QHash<QString, Member> m_members;  // keyed by lower-case name
};

// Late-bound helpers on a variant that should hold an object: the errors
// name the member, as a failed automation call would.
Variant oleInvoke(const Variant& object, const QString& name, VariantList args = {});
Variant oleGet(const Variant& object, const QString& name);
void olePut(const Variant& object, const QString& name, const Variant& value);

}  // namespace qx
