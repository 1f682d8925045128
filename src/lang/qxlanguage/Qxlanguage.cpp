// The conversion library: character conversion between Simplified and
// Traditional Chinese on OpenCC, byte encodings on the platform's code pages.

#include "lang/qxlanguage/QxlanguageApi.h"

#include "platform/core/CodePage.h"

#include <opencc/opencc.h>

#include <QString>

#include <cstring>
#include <mutex>
#include <string>

namespace {

thread_local std::string t_result;
thread_local std::string t_error;

// One OpenCC converter per direction, opened on first use and kept for the
// life of the process (opening reads the dictionaries, which is slow).
class OpenCCConverter {
public:
    explicit OpenCCConverter(const char* config) : m_config(config) {}

    bool convert(const std::string& utf8, std::string& out)
    {
        std::call_once(m_opened, [this] {
            m_handle = opencc_open(m_config);
            if (m_handle == reinterpret_cast<opencc_t>(-1)) {
                m_handle = nullptr;
                m_openError = std::string("cannot open OpenCC configuration ") + m_config + ": " + opencc_error();
            }
        });
        if (!m_handle) {
            t_error = m_openError;
            return false;
        }
        char* converted = opencc_convert_utf8(m_handle, utf8.data(), utf8.size());
        if (!converted) {
            t_error = std::string("OpenCC conversion failed: ") + opencc_error();
            return false;
        }
        out.assign(converted);
        opencc_convert_utf8_free(converted);
        return true;
    }

private:
    const char* m_config;
    std::once_flag m_opened;
    opencc_t m_handle = nullptr;
    std::string m_openError;
};

OpenCCConverter& simplifiedToTraditional()
{
    static OpenCCConverter converter("s2t.json");
    return converter;
}

OpenCCConverter& traditionalToSimplified()
{
    static OpenCCConverter converter("t2s.json");
    return converter;
}

const char* finish(bool ok, std::string&& result)
{
    if (!ok) return nullptr;
    t_result = std::move(result);
    return t_result.c_str();
}

const char* convertUtf8(OpenCCConverter& converter, const char* text)
{
    if (!text) {
        t_error = "null text";
        return nullptr;
    }
    std::string out;
    bool ok = converter.convert(text, out);
    return finish(ok, std::move(out));
}

const char* convertBytes(OpenCCConverter& converter, const char* text, int fromCodePage, int toCodePage)
{
    if (!text) {
        t_error = "null text";
        return nullptr;
    }
    QString unicode = qx::codePageBytesToText(QByteArray(text), fromCodePage);
    std::string out;
    if (!converter.convert(unicode.toStdString(), out)) return nullptr;
    QByteArray bytes = qx::textToCodePageBytes(QString::fromStdString(out), toCodePage);
    return finish(true, bytes.toStdString());
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) const char* GBtoBIG5(const char* text)
{
    return convertBytes(simplifiedToTraditional(), text, 936, 950);
}

__attribute__((visibility("default"))) const char* BIG5toGB(const char* text)
{
    return convertBytes(traditionalToSimplified(), text, 950, 936);
}

__attribute__((visibility("default"))) const char* GetBIG5Data(const char* text)
{
    return convertUtf8(simplifiedToTraditional(), text);
}

__attribute__((visibility("default"))) const char* GetGBData(const char* text)
{
    return convertUtf8(traditionalToSimplified(), text);
}

__attribute__((visibility("default"))) const char* QxlanguageLastError()
{
    return t_error.c_str();
}
}
