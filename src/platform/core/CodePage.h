#pragma once
// Conversion between Unicode text and byte code pages (936 GB, 950 Big5,
// 437, 1252, 65001 ...), the platform's multibyte/wide conversions.
// Characters a code page cannot hold become '?', as the platform does.

#include <QByteArray>
#include <QString>

#include <functional>

namespace qx {

QByteArray textToCodePageBytes(const QString& text, int codePage);
QString codePageBytesToText(const QByteArray& bytes, int codePage);

// The system's default byte code page (QX_ACP, else 936).
int systemCodePage();

// True when the code page can be converted on this machine.
bool isCodePageSupported(int codePage);

// A mapping installed over the conversions of one code page: called before
// the standard conversion, it returns true when it handled the text itself.
// Used by the extended Big5 table while it is loaded.
struct CodePageOverride {
    std::function<bool(const QString& text, QByteArray& out)> toBytes;
    std::function<bool(const QByteArray& bytes, QString& out)> toText;
};
void installCodePageOverride(int codePage, CodePageOverride mapping);
void removeCodePageOverride(int codePage);

}  // namespace qx
