/*
 * Maps an address to the file of the loaded module holding it, using dladdr.
 */
#include "platform/core/ModuleFile.h"

#include <QFileInfo>

#include <dlfcn.h>

namespace qx {

QString moduleFileName(const void* address)
{
    Dl_info info{};
    // A null address, a dladdr failure or an empty name all give an empty path.
    if (!address || dladdr(address, &info) == 0 || !info.dli_fname || !*info.dli_fname) return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
}

}  // namespace qx
