// The conversion library: character conversion between Simplified and
// Traditional Chinese (Taiwan's forms for Big5), byte encodings on the
// platform's code pages.

#include "lang/qxlanguage/QxlanguageApi.h"

#include "lang/chinese/ChineseScripts.h"
#include "platform/core/CodePage.h"

#include <QByteArray>
#include <QString>

#include <exception>
#include <string>

namespace {

// Each calling thread has its own result buffer, so another thread's call never overwrites a text
// this thread is still reading; the pointer stays valid until this thread's next conversion.
thread_local std::string t_result;
thread_local std::string t_error;

// The result is handed out as a C string, so the caller reads it only up to its first NUL byte.
const char* finish(std::string&& result)
{
    t_result = std::move(result);
    return t_result.c_str();
}

// Runs one conversion; a failure leaves its reason for QxlanguageLastError.
template <class Convert>
const char* guarded(const char* text, Convert convert)
{
    // A null argument fails like a failed conversion: null result, with the reason left for
    // QxlanguageLastError.
    if (!text) {
        t_error = "null text";
        return nullptr;
    }
    try {
        return finish(convert(text));
    } catch (const std::exception& error) {
        // A successful call does not clear t_error, so it holds the reason for this thread's
        // latest failure.
        t_error = error.what();
        return nullptr;
    }
}

std::string bytesOf(const QString& text, int codePage)
{
    return qx::textToCodePageBytes(text, codePage).toStdString();
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) const char* GBtoBIG5(const char* text)
{
    return guarded(text, [](const char* gb) {
        // The GB bytes are decoded as code page 936 and converted to Traditional forms limited to
        // what 950 holds, then encoded as 950 bytes.
        return bytesOf(qx::chinese::toTraditional(qx::codePageBytesToText(QByteArray(gb), 936), 950), 950);
    });
}

__attribute__((visibility("default"))) const char* BIG5toGB(const char* text)
{
    return guarded(text, [](const char* big5) {
        return bytesOf(qx::chinese::toSimplified(qx::codePageBytesToText(QByteArray(big5), 950), 936), 936);
    });
}

__attribute__((visibility("default"))) const char* GetBIG5Data(const char* text)
{
    // Without a code page, any Unicode form is allowed; toStdString returns UTF-8, which is the
    // form the caller expects.
    return guarded(text,
                   [](const char* utf8) { return qx::chinese::toTraditional(QString::fromUtf8(utf8)).toStdString(); });
}

__attribute__((visibility("default"))) const char* GetGBData(const char* text)
{
    return guarded(text,
                   [](const char* utf8) { return qx::chinese::toSimplified(QString::fromUtf8(utf8)).toStdString(); });
}

__attribute__((visibility("default"))) const char* QxlanguageLastError()
{
    return t_error.c_str();
}
}
