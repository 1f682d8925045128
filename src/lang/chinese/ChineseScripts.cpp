#include "lang/chinese/ChineseScripts.h"

#include "platform/core/CodePage.h"

#include <opencc/opencc.h>

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <initializer_list>
#include <mutex>
#include <string>

namespace qx::chinese {

namespace {

// One OpenCC converter per configuration, opened on first use and kept for
// the life of the process (opening reads the dictionaries, which is slow);
// constructing one opens nothing.
class Converter {
public:
    explicit Converter(const char* config) : m_config(config) {}

    QString convert(const QString& text)
    {
        std::call_once(m_opened, [this] {
            m_handle = opencc_open(m_config);
            if (m_handle == reinterpret_cast<opencc_t>(-1)) {
                m_handle = nullptr;
                m_openError = std::string("cannot open OpenCC configuration ") + m_config + ": " + opencc_error();
            }
        });
        if (!m_handle) throw ScriptError(m_openError);
        const QByteArray utf8 = text.toUtf8();
        char* converted = opencc_convert_utf8(m_handle, utf8.constData(), size_t(utf8.size()));
        if (!converted) throw ScriptError(std::string("OpenCC conversion failed: ") + opencc_error());
        QString result = QString::fromUtf8(converted);
        opencc_convert_utf8_free(converted);
        return result;
    }

private:
    const char* m_config;
    std::once_flag m_opened;
    opencc_t m_handle = nullptr;
    std::string m_openError;
};

Converter s2tw("s2tw.json"), s2t("s2t.json"), tw2s("tw2s.json"), t2s("t2s.json");

bool holds(int codePage, QChar ch)
{
    return ch == QLatin1Char('?') || qx::textToCodePageBytes(QString(ch), codePage) != "?";
}

// The first candidate text's character at each position that the code page
// holds: the candidates are conversions of the same text, character for
// character; where their lengths differ, characters are converted one by one.
QString firstHeld(const QString& text, int codePage, std::initializer_list<Converter*> converters)
{
    if (codePage == 0) return (*converters.begin())->convert(text);
    QList<QString> candidates;
    for (Converter* converter : converters) candidates << converter->convert(text);
    candidates << text;
    bool aligned = true;
    for (const QString& candidate : candidates) aligned = aligned && candidate.size() == text.size();
    if (!aligned) {
        if (text.size() > 1) {
            QString out;
            for (const QChar ch : text) out += firstHeld(QString(ch), codePage, converters);
            return out;
        }
        for (const QString& candidate : candidates)
            if (std::all_of(candidate.begin(), candidate.end(), [codePage](QChar ch) { return holds(codePage, ch); }))
                return candidate;
        return QStringLiteral("?");
    }
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar chosen = QLatin1Char('?');
        for (const QString& candidate : candidates)
            if (holds(codePage, candidate[i])) {
                chosen = candidate[i];
                break;
            }
        out += chosen;
    }
    return out;
}

}  // namespace

QString toTraditional(const QString& text, int codePage)
{
    return firstHeld(text, codePage, {&s2tw, &s2t});
}

QString toSimplified(const QString& text, int codePage)
{
    return firstHeld(text, codePage, {&tw2s, &t2s});
}

}  // namespace qx::chinese
