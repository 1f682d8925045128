#include "lib/FieldWidth.h"

#include "platform/core/CodePage.h"

namespace {

// In code page 936 a byte from 0x81 to 0xFE opens a two-byte character.
bool isLeadByte(char byte)
{
    const auto b = static_cast<unsigned char>(byte);
    return b >= 0x81 && b <= 0xFE;
}

QString padding(const QString& text, int fieldSize, QChar fill)
{
    const int fillWidth = FieldByteWidth(QString(fill));
    const int missing = fieldSize - FieldByteWidth(text);
    if (fillWidth <= 0 || missing < fillWidth) return {};
    return QString(fill).repeated(missing / fillWidth);
}

}  // namespace

int FieldByteWidth(const QString& text)
{
    return int(qx::textToCodePageBytes(text, kDatabaseCodePage).size());
}

QString PadLeftToFieldSize(const QString& text, int fieldSize, QChar fill)
{
    return padding(text, fieldSize, fill) + text;
}

QString PadRightToFieldSize(const QString& text, int fieldSize, QChar fill)
{
    return text + padding(text, fieldSize, fill);
}

QString CutToFieldSize(const QString& text, int fieldSize)
{
    // Each character of the text becomes one character of the converted
    // bytes (one or two bytes), so the two can be walked side by side.
    const QByteArray bytes = qx::textToCodePageBytes(text, kDatabaseCodePage);
    qsizetype byteAt = 0;
    qsizetype charAt = 0;
    while (charAt < text.size() && byteAt < bytes.size()) {
        const qsizetype width = isLeadByte(bytes.at(byteAt)) ? 2 : 1;
        if (byteAt + width > fieldSize) break;
        byteAt += width;
        charAt += text.at(charAt).isHighSurrogate() ? 2 : 1;
    }
    return text.left(charAt);
}
