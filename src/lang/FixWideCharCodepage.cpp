#include "lang/FixWideCharCodepage.h"

#include "platform/core/CodePage.h"
#include "platform/core/Registry.h"

#include <QByteArray>
#include <QString>

#include <atomic>

namespace kbig5 {

namespace {

constexpr int kBig5 = 950;
constexpr int kDefaultCodePage = 0;
constexpr std::uint8_t kSymbolLead = 0xA3;
constexpr char16_t kSymbolOffset = 0xC041;

std::atomic<bool> g_installed{false};

bool isLeadByte(std::uint8_t byte)
{
    return byte >= 0x81 && byte <= 0xFE;
}

// Walks Big5 bytes character by character. Runs of ordinary characters go
// to the plain conversion in one piece; the pairs of the table are mapped
// here. Returns false when the text holds none of them, so that the plain
// conversion handles it unchanged.
bool bytesToText(const QByteArray& bytes, QString& out)
{
    bool mapped = false;
    QString result;
    QByteArray run;
    auto flush = [&] {
        if (!run.isEmpty()) result += qx::codePageBytesToText(run, kBig5);
        run.clear();
    };
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const std::uint8_t lead = std::uint8_t(bytes[i]);
        if (!isLeadByte(lead) || i + 1 >= n) {
            run.append(bytes[i]);
            ++i;
            continue;
        }
        if (auto ch = toUnicode(lead, std::uint8_t(bytes[i + 1]))) {
            flush();
            result += QChar(*ch);
            mapped = true;
        } else {
            run.append(bytes.mid(i, 2));
        }
        i += 2;
    }
    if (!mapped) return false;
    flush();
    out = result;
    return true;
}

bool textToBytes(const QString& text, QByteArray& out)
{
    bool mapped = false;
    QByteArray result;
    QString run;
    auto flush = [&] {
        if (!run.isEmpty()) result += qx::textToCodePageBytes(run, kBig5);
        run.clear();
    };
    for (QChar ch : text) {
        if (auto pair = toBig5(ch.unicode())) {
            flush();
            result.append(char(pair->first));
            result.append(char(pair->second));
            mapped = true;
        } else {
            run += ch;
        }
    }
    if (!mapped) return false;
    flush();
    out = result;
    return true;
}

}  // namespace

std::optional<char16_t> toUnicode(std::uint8_t lead, std::uint8_t trail)
{
    if (isLeadByte(lead) && trail >= 0x80 && trail <= 0xA0) return char16_t((trail + 0x20) * 256 + (lead - 0x80));
    // Two rows of symbols: trail + 0xC041 keeps them clear of the first
    // range and lets every code be turned back into its pair.
    if (lead == kSymbolLead && ((trail >= 0xC0 && trail <= 0xDF) || (trail >= 0xE1 && trail <= 0xFE)))
        return char16_t(trail + kSymbolOffset);
    return std::nullopt;
}

std::optional<std::pair<std::uint8_t, std::uint8_t>> toBig5(char16_t ch)
{
    const int high = ch >> 8, low = ch & 0xFF;
    if (high >= 0xA0 && high <= 0xC0 && low >= 0x01 && low <= 0x7E)
        return std::pair{std::uint8_t(low + 0x80), std::uint8_t(high - 0x20)};
    if ((ch >= 0xC101 && ch <= 0xC120) || (ch >= 0xC122 && ch <= 0xC13F))
        return std::pair{kSymbolLead, std::uint8_t(ch - kSymbolOffset)};
    return std::nullopt;
}

bool wanted()
{
    if (qx::systemCodePage() != kBig5) return false;
    return qx::Registry::readString(QString::fromLatin1(qx::kStagehandKey), QStringLiteral("UseKBIG5")).trimmed() !=
           QLatin1String("0");
}

void install()
{
    qx::installCodePageOverride(kBig5, {textToBytes, bytesToText});
    // The default code page is the Big5 one here: it takes the same mapping
    // over the same conversions.
    qx::installCodePageOverride(kDefaultCodePage, {
                                                      [](const QString& text, QByteArray& out) {
                                                          out = qx::textToCodePageBytes(text, kBig5);
                                                          return true;
                                                      },
                                                      [](const QByteArray& bytes, QString& out) {
                                                          out = qx::codePageBytesToText(bytes, kBig5);
                                                          return true;
                                                      },
                                                  });
    g_installed = true;
}

void remove()
{
    qx::removeCodePageOverride(kBig5);
    qx::removeCodePageOverride(kDefaultCodePage);
    g_installed = false;
}

bool installed()
{
    return g_installed;
}

namespace {

// Installs the mapping when the library is loaded and removes it when the
// library is unloaded.
struct LoadGuard {
    LoadGuard()
    {
        if (wanted()) install();
    }
    ~LoadGuard()
    {
        if (installed()) remove();
    }
} g_loadGuard;

}  // namespace

}  // namespace kbig5
