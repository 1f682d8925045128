#include "lang/TranslatorU.h"

#include "platform/core/CodePage.h"

#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

TTranslatorError::TTranslatorError(const QString& message) : std::runtime_error(message.toStdString()) {}

namespace {

// The folder of the shared object that contains this function.
QString moduleFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&moduleFolder), &info) == 0 || !info.dli_fname) return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

void* openLibrary(const QString& fileName, QString& path)
{
    const QString besideModule = QDir(moduleFolder()).filePath(fileName);
    if (QFileInfo::exists(besideModule)) {
        if (void* handle = dlopen(QFile::encodeName(besideModule).constData(), RTLD_NOW | RTLD_LOCAL)) {
            path = besideModule;
            return handle;
        }
    }
    void* handle = dlopen(QFile::encodeName(fileName).constData(), RTLD_NOW | RTLD_LOCAL);
    if (handle) path = fileName;
    return handle;
}

}  // namespace

TTranslator::TTranslator(const QString& libraryName)
{
    const QString fileName = libraryName + QStringLiteral(".so");
    m_handle = openLibrary(fileName, m_libraryPath);
    if (!m_handle) throw TTranslatorError(QStringLiteral("Load Library %1 Error!").arg(fileName));

    auto symbol = [this](const char* name) { return dlsym(m_handle, name); };
    m_gbToBig5 = reinterpret_cast<Function>(symbol("GBtoBIG5"));
    m_big5ToGB = reinterpret_cast<Function>(symbol("BIG5toGB"));
    m_getBig5Data = reinterpret_cast<Function>(symbol("GetBIG5Data"));
    m_getGBData = reinterpret_cast<Function>(symbol("GetGBData"));
    m_lastError = reinterpret_cast<const char* (*)()>(symbol("QxlanguageLastError"));
    if (!m_gbToBig5 || !m_big5ToGB) {
        dlclose(m_handle);
        m_handle = nullptr;
        throw TTranslatorError(QStringLiteral("Get Library Procedure Address Error!"));
    }
}

TTranslator::~TTranslator()
{
    if (m_handle) dlclose(m_handle);
}

// Byte texts cross the library as C strings; a text with NUL bytes in it is
// converted piece by piece so that nothing after the first NUL is lost.
QByteArray TTranslator::callBytes(Function function, const char* name, const QByteArray& text) const
{
    if (!function) return text;
    QByteArray result;
    const QList<QByteArray> pieces = text.split('\0');
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0) result.append('\0');
        if (pieces[i].isEmpty()) continue;
        const char* converted = function(pieces[i].constData());
        if (!converted) {
            QString reason = m_lastError ? QString::fromUtf8(m_lastError()) : QString();
            throw TTranslatorError(QStringLiteral("%1 failed: %2").arg(QString::fromLatin1(name), reason));
        }
        result.append(converted);
    }
    return result;
}

// Unicode texts use the library's UTF-8 entry point when it has one, so that
// characters outside both code pages survive; otherwise they travel through
// the byte entry point and the two code pages.
QString TTranslator::callUnicode(Function unicode, Function bytes, const char* name, const QString& text,
                                 int fromCodePage, int toCodePage) const
{
    if (text.isEmpty()) return text;
    if (unicode) return QString::fromUtf8(callBytes(unicode, name, text.toUtf8()));
    if (!bytes) return text;
    QByteArray converted = callBytes(bytes, name, qx::textToCodePageBytes(text, fromCodePage));
    return qx::codePageBytesToText(converted, toCodePage);
}

QString TTranslator::Big5ToGB(const QString& text) const
{
    return callUnicode(m_getGBData, m_big5ToGB, "BIG5toGB", text, 950, 936);
}

QString TTranslator::GBToBig5(const QString& text) const
{
    return callUnicode(m_getBig5Data, m_gbToBig5, "GBtoBIG5", text, 936, 950);
}

QByteArray TTranslator::Big5ToGBBytes(const QByteArray& big5) const
{
    return callBytes(m_big5ToGB, "BIG5toGB", big5);
}

QByteArray TTranslator::GBToBig5Bytes(const QByteArray& gb) const
{
    return callBytes(m_gbToBig5, "GBtoBIG5", gb);
}
