/*
 * Converts between QString and code-page bytes. An override installed at run time is tried first,
 * then iconv for the few code pages it names, and Latin-1 for any other number. Conversion goes
 * through UTF-16LE so the QString's storage can be passed to iconv directly, and input that cannot
 * be converted becomes a '?' replacement instead of failing the whole text. One mutex guards the
 * shared override table.
 */
#include "platform/core/CodePage.h"

#include <iconv.h>
#include <QHash>
#include <QMutex>
#include <cerrno>
#include <vector>

namespace qx {

namespace {

QMutex g_lock;
QHash<int, CodePageOverride>& overrides()
{
    static QHash<int, CodePageOverride> map;
    return map;
}

// Only these numbers reach iconv; any other code page falls back to Latin-1 in the converters and
// counts as unsupported.
const char* iconvName(int codePage)
{
    switch (codePage) {
    case 936: return "CP936";
    case 950: return "CP950";
    case 437: return "CP437";
    case 1252: return "CP1252";
    case 65001: return "UTF-8";
    default: return nullptr;
    }
}

// The override is copied out under the lock so its callbacks run without holding it.
bool overrideFor(int codePage, CodePageOverride& out)
{
    QMutexLocker lock(&g_lock);
    auto it = overrides().constFind(codePage);
    if (it == overrides().constEnd()) return false;
    out = it.value();
    return true;
}

// Converts one character at a time where a sequence fails so that an
// unconvertible character becomes '?' and the rest of the text survives.
QByteArray runIconv(const char* to, const char* from, const QByteArray& input, const QByteArray& replacement)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1)) return {};
    QByteArray output;
    // Four output bytes per input byte plus slack; if iconv still runs out of room (E2BIG), the
    // loop keeps what was converted and continues from where it stopped.
    std::vector<char> buffer(4 * input.size() + 16);
    char* in = const_cast<char*>(input.constData());
    size_t inLeft = size_t(input.size());
    while (inLeft > 0) {
        char* out = buffer.data();
        size_t outLeft = buffer.size();
        size_t rc = iconv(cd, &in, &inLeft, &out, &outLeft);
        output.append(buffer.data(), int(out - buffer.data()));
        // A result other than -1 means all input was consumed.
        if (rc != size_t(-1)) break;
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL: skip one unit of the source and put a replacement.
        size_t unit = (QByteArray(from) == "UTF-16LE") ? 2 : 1;
        // A UTF-16 high surrogate with its low half is skipped as one four-byte unit, so a single
        // replacement stands for a single character.
        if (QByteArray(from) == "UTF-16LE" && inLeft >= 4) {
            ushort high = ushort(uchar(in[0]) | (uchar(in[1]) << 8));
            if (high >= 0xD800 && high <= 0xDBFF) unit = 4;  // whole surrogate pair
        }
        // Clamped so a truncated trailing unit cannot step past the end of the input.
        unit = std::min(unit, inLeft);
        in += unit;
        inLeft -= unit;
        output.append(replacement);
    }
    iconv_close(cd);
    return output;
}

}  // namespace

QByteArray textToCodePageBytes(const QString& text, int codePage)
{
    CodePageOverride mapping;
    QByteArray result;
    // An override is used only if it has toBytes and that call returns true; otherwise conversion
    // falls through to the built-in path.
    if (overrideFor(codePage, mapping) && mapping.toBytes && mapping.toBytes(text, result)) return result;
    const char* name = iconvName(codePage);
    if (!name) return text.toLatin1();
    QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return runIconv(name, "UTF-16LE", utf16, "?");
}

QString codePageBytesToText(const QByteArray& bytes, int codePage)
{
    CodePageOverride mapping;
    QString result;
    if (overrideFor(codePage, mapping) && mapping.toText && mapping.toText(bytes, result)) return result;
    const char* name = iconvName(codePage);
    if (!name) return QString::fromLatin1(bytes);
    // The replacement is '?' as one UTF-16LE unit, two bytes, because the output is UTF-16LE.
    QByteArray utf16 = runIconv("UTF-16LE", name, bytes, QByteArray("?\0", 2));
    // Half the byte count is the character count; if iconv cannot open the conversion, runIconv
    // returns nothing and the result is empty.
    return QString(reinterpret_cast<const QChar*>(utf16.constData()), utf16.size() / 2);
}

int systemCodePage()
{
    bool ok = false;
    int cp = qEnvironmentVariableIntValue("QX_ACP", &ok);
    // QX_ACP takes effect only when it parses as an integer; otherwise the default is 936.
    return ok ? cp : 936;
}

bool isCodePageSupported(int codePage)
{
    const char* name = iconvName(codePage);
    if (!name) return false;
    // Supported means iconv can open the conversion from UTF-16LE; installed overrides do not
    // count.
    iconv_t cd = iconv_open(name, "UTF-16LE");
    if (cd == iconv_t(-1)) return false;
    iconv_close(cd);
    return true;
}

void installCodePageOverride(int codePage, CodePageOverride mapping)
{
    QMutexLocker lock(&g_lock);
    overrides().insert(codePage, std::move(mapping));
}

void removeCodePageOverride(int codePage)
{
    QMutexLocker lock(&g_lock);
    overrides().remove(codePage);
}

}  // namespace qx
