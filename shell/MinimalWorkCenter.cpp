#include "MinimalWorkCenter.h"

#include "platform/core/ClassRegistry.h"

namespace {

// The shell version this stand-in claims to be.
constexpr int kDependencyVersion = 8000;

class MinimalWorkCenter : public qx::DispatchObject {
public:
    MinimalWorkCenter() : qx::DispatchObject(QString::fromLatin1(kWorkCenterProgId))
    {
        addMethod(QStringLiteral("DependencyVersion"),
                  [](qx::VariantList&) { return qx::Variant(kDependencyVersion); });
        // Nothing to prepare: there are no services behind it.
        addMethod(QStringLiteral("Connect"), [](qx::VariantList&) { return qx::Variant(); });
    }
};

}  // namespace

bool registerMinimalWorkCenterIfMissing()
{
    const QString progId = QString::fromLatin1(kWorkCenterProgId);
    if (qx::ClassRegistry::isRegistered(progId)) return false;
    qx::ClassRegistry::registerClass(progId, [] { return std::make_shared<MinimalWorkCenter>(); });
    return true;
}
