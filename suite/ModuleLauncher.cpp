/*
 * Launches another program of the suite as a detached shell process. findModule turns a program
 * code into a module file path, isLoadableLibrary checks that file's ELF header against this
 * process, and shellArguments builds the shell's command line. launch runs these in that order and
 * returns the first failing ExecResult code. The shell path is fixed at construction;
 * defaultShellPath derives one from suiteFolder, the folder of the shared object holding this
 * code, which findModule also searches after the configured folders.
 */
#include "suite/ModuleLauncher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstring>

#include <dlfcn.h>
#include <elf.h>

namespace qx::suite {

namespace {

#if defined(__x86_64__)
// The ELF machine this build runs on; the processor check in isLoadableLibrary compares against
// it.
constexpr quint16 kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr quint16 kMachine = EM_AARCH64;
#elif defined(__i386__)
constexpr quint16 kMachine = EM_386;
#else
// On any other processor EM_NONE turns the machine check off, so only word size, byte order and
// file type are checked.
constexpr quint16 kMachine = EM_NONE;
#endif

using NativeHeader = std::conditional_t<sizeof(void*) == 8, Elf64_Ehdr, Elf32_Ehdr>;
// Class and data encoding a library must carry to match this process, e.g. ELFCLASS64 and
// ELFDATA2LSB on a 64-bit little-endian build.
constexpr unsigned char kNativeClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
constexpr unsigned char kNativeData = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? ELFDATA2LSB : ELFDATA2MSB;

// Records the reason when the caller asked for one and always yields false, so each check can
// return through it.
bool fail(QString* reason, const QString& text)
{
    if (reason) *reason = text;
    return false;
}

}  // namespace

// Reads only the ELF header; the library is never loaded. Checks run from the cheapest, so a text
// file fails at the magic bytes before any field of the header is read as a number.
bool isLoadableLibrary(const QString& path, QString* reason)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(reason, QStringLiteral("cannot be read: %1").arg(file.errorString()));
    NativeHeader header{};
    if (file.read(reinterpret_cast<char*>(&header), sizeof header) != qint64(sizeof header))
        return fail(reason, QStringLiteral("too short for a library"));
    // Position-independent executables also carry ET_DYN, so they pass this check as well.
    if (memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) return fail(reason, QStringLiteral("not a library"));
    if (header.e_ident[EI_CLASS] != kNativeClass || header.e_ident[EI_DATA] != kNativeData)
        return fail(reason, QStringLiteral("a library for another word size or byte order"));
    if (header.e_type != ET_DYN) return fail(reason, QStringLiteral("not a shared library"));
    if (kMachine != EM_NONE && header.e_machine != kMachine)
        return fail(reason, QStringLiteral("a library for another processor"));
    return true;
}

ModuleLauncher::ModuleLauncher(QStringList moduleFolders, QString shellPath)
    : m_folders(std::move(moduleFolders)), m_shellPath(std::move(shellPath))
{}

QString ModuleLauncher::suiteFolder()
{
    Dl_info info{};
    // dladdr on one of this file's own functions names the object file it was loaded from; when
    // that fails the folder is empty.
    if (dladdr(reinterpret_cast<void*>(&ModuleLauncher::suiteFolder), &info) && info.dli_fname)
        return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
    return QString();
}

QString ModuleLauncher::defaultShellPath()
{
    const QString folder = suiteFolder();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("stagehand"));
}

QString ModuleLauncher::findModule(const QString& programCode) const
{
    // Trimmed and upper-cased, so " kpvi42" looks for "KPVI42C.so" and then "KPVI42.so" in each
    // folder. The first file found wins, and configured folders come before the suite folder.
    const QString code = programCode.trimmed().toUpper();
    // Only a plain program code names a file: no folders, no dots.
    if (code.isEmpty() || code.contains(u'/') || code.contains(u'\\') || code.contains(u'.')) return QString();
    QStringList folders = m_folders;
    if (!suiteFolder().isEmpty()) folders << suiteFolder();
    for (const QString& folder : folders) {
        for (const QString& name : {code + QStringLiteral("C.so"), code + QStringLiteral(".so")}) {
            const QString path = QDir(folder).filePath(name);
            if (QFileInfo(path).isFile()) return path;
        }
    }
    return QString();
}

QStringList ModuleLauncher::shellArguments(const QString& modulePath, const LaunchRequest& request)
{
    const QFileInfo module(modulePath);
    // The first argument is the file name without its extension, e.g. "KPVI42C" for
    // "…/KPVI42C.so". User, company and third login are always passed, even when empty.
    QStringList args{module.completeBaseName(),
                     QStringLiteral("--module-dir"),
                     module.absolutePath(),
                     QStringLiteral("--user"),
                     request.user,
                     QStringLiteral("--company"),
                     request.company,
                     QStringLiteral("--login3"),
                     request.thirdLogin};
    if (request.action != 0) args << QStringLiteral("--action") << QString::number(request.action);
    if (!request.param.isEmpty()) args << QStringLiteral("--param") << request.param;
    return args;
}

int ModuleLauncher::launch(const LaunchRequest& request) const
{
    const QString module = findModule(request.programCode);
    if (module.isEmpty()) return kExecModuleMissing;
    if (!isLoadableLibrary(module)) return kExecModuleUnloadable;
    if (m_shellPath.isEmpty() || !QFileInfo(m_shellPath).isExecutable()) return kExecShellMissing;
    // Detached: kExecStarted only means the process started, not that the module ran.
    if (!QProcess::startDetached(m_shellPath, shellArguments(module, request))) return kExecFailed;
    return kExecStarted;
}

}  // namespace qx::suite
