/*
 * Converts text between Traditional and Simplified Chinese forms through functions of a conversion
 * library. The library is loaded once, on first use. If the library or a function is missing, the
 * text is returned as it came.
 */
#include "suite/ScriptLibrary.h"

#include "platform/core/ModuleFile.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

#include <dlfcn.h>
#include <mutex>

namespace qx::suite {

namespace {

using Convert = const char* (*)(const char*);

struct Library {
    Convert traditional = nullptr;
    Convert simplified = nullptr;
};

const Library& library()
{
    static Library loaded;
    static std::once_flag once;
    // call_once loads the library a single time even with concurrent callers. A failed load is
    // also kept, and no later call tries again.
    std::call_once(once, [] {
        const QString name = QStringLiteral("Qxlanguage.so");
        // The copy next to this module is tried first, then the bare name, which the dynamic
        // loader searches on its usual path.
        const QString beside = QFileInfo(moduleFileName(reinterpret_cast<const void*>(&library))).dir().filePath(name);
        void* handle = dlopen(QFile::encodeName(beside).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) handle = dlopen(QFile::encodeName(name).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            qWarning("suite: the conversion library %s cannot be loaded; Chinese texts are shown unconverted",
                     qPrintable(name));
            return;
        }
        // Either symbol may be absent, which leaves that direction null and its conversion a
        // no-op.
        loaded.traditional = reinterpret_cast<Convert>(dlsym(handle, "GetBIG5Data"));
        loaded.simplified = reinterpret_cast<Convert>(dlsym(handle, "GetGBData"));
    });
    return loaded;
}

QString converted(Convert convert, const QString& text)
{
    if (!convert || text.isEmpty()) return text;
    // The text is passed as UTF-8 and the result is read as UTF-8. A null result keeps the
    // original text.
    const char* result = convert(text.toUtf8().constData());
    return result ? QString::fromUtf8(result) : text;
}

}  // namespace

QString toTraditionalForms(const QString& text)
{
    return converted(library().traditional, text);
}

QString toSimplifiedForms(const QString& text)
{
    return converted(library().simplified, text);
}

}  // namespace qx::suite
