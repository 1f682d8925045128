// A class served from a shared library named in the registry file.
#include "platform/core/Dispatch.h"

namespace {
class Echo : public qx::DispatchObject {
public:
    Echo() : qx::DispatchObject(QStringLiteral("Test.Echo"))
    {
        addMethod(QStringLiteral("Echo"), [](qx::VariantList& args) { return args.value(0); });
    }
};
}  // namespace

extern "C" __attribute__((visibility("default"))) qx::Dispatch* CreateEcho()
{
    return new Echo;
}
