/*
 * Turns a password into hexadecimal text and back. Each UTF-8 byte is XORed with a key that
 * depends on its position, then shifted by an amount that also depends on its position, with
 * positions counting from 1. EncodeSQLSa applies the two steps and unscramble undoes them in the
 * opposite order. DecodeSQLSa turns a malformed input into a logged report and the error marker.
 */
#include "lib/PasswordScrambling.h"

#include "lib/ExceptionReport.h"

#include <QStringDecoder>
#include <stdexcept>

namespace {

// The per-position transform: mix with a key byte that depends on the
// position, then shift by the position. Both steps are reversible.
unsigned char keyAt(int position)
{
    return static_cast<unsigned char>(0x5A + 37 * position);
}
unsigned char shiftAt(int position)
{
    return static_cast<unsigned char>(13 * position + 7);
}

unsigned char scrambleByte(unsigned char byte, int position)
{
    // Worked example: byte 0x41 at position 1 has key 0x7F and shift 0x14, so 0x41 ^ 0x7F = 0x3E,
    // plus 0x14 gives 0x52, written "52".
    return static_cast<unsigned char>((byte ^ keyAt(position)) + shiftAt(position));
}

unsigned char unscrambleByte(unsigned char byte, int position)
{
    // Undoes scrambleByte in reverse order: it subtracts the shift, wrapping modulo 256 through
    // the inner cast, then XORs with the same key; 0x52 at position 1 gives back 0x41.
    return static_cast<unsigned char>(static_cast<unsigned char>(byte - shiftAt(position)) ^ keyAt(position));
}

class MalformedPassword : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

int hexDigit(QChar c)
{
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return c.unicode() - '0';
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F')) return c.unicode() - 'A' + 10;
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f')) return c.unicode() - 'a' + 10;
    return -1;
}

QString unscramble(const QString& scrambled)
{
    QByteArray bytes;
    // Reads two digits per step, so a trailing odd digit is never looked at; the position i / 2 +
    // 1 matches the i + 1 that EncodeSQLSa uses for each byte.
    for (qsizetype i = 0; i + 1 < scrambled.size(); i += 2) {
        const int high = hexDigit(scrambled.at(i)), low = hexDigit(scrambled.at(i + 1));
        if (high < 0 || low < 0)
            throw MalformedPassword("'" + scrambled.mid(i, 2).toStdString() + "' is not a valid hexadecimal pair");
        bytes.append(char(unscrambleByte(static_cast<unsigned char>(high * 16 + low), int(i / 2) + 1)));
    }
    // A stateless decoder reports invalid UTF-8 through hasError after decode, and that is raised
    // as the same exception as a bad pair.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) throw MalformedPassword("the unscrambled bytes are not a UTF-8 text");
    return text;
}

}  // namespace

QString EncodeSQLSa(const QString& password)
{
    // An empty password is scrambled as the marker, so the stored text is not empty for it;
    // DecodeSQLSa maps the marker back to an empty string.
    const QByteArray bytes = (password.isEmpty() ? kEmptyPasswordMarker : password).toUtf8();
    QString scrambled;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        scrambled += QString::asprintf("%.2X", scrambleByte(static_cast<unsigned char>(bytes.at(i)), int(i) + 1));
    return scrambled.isEmpty() ? kNoPasswordProduced : scrambled;
}

QString DecodeSQLSa(const QString& scrambled)
{
    // Only MalformedPassword is caught; any other exception from the conversion reaches the
    // caller.
    try {
        const QString password = unscramble(scrambled);
        return password == kEmptyPasswordMarker ? QString() : password;
    } catch (const MalformedPassword& error) {
        ReportedError report = ReportedError::fromException(error);
        report.className = QStringLiteral("MalformedPassword");
        LogException(report, EncodeSQLSa(QStringLiteral("DecodeSQLSa")), QStringLiteral("解析 Sa 时发生错误!"));
        return kPasswordError;
    }
}
