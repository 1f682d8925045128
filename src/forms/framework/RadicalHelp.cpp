/*
 * Turns a program code and the focused field into the F1 help topic, help file and context strings
 * by slicing the strings. It uses no other state.
 */
#include "forms/framework/RadicalHelp.h"

namespace RadicalHelp {

std::optional<QString> topic(const QString& programCode)
{
    if (programCode.size() < 4) return std::nullopt;
    const QChar kind = programCode.at(3);
    QString book;
    if (kind == u'I' || kind == u'Q')
        book = QStringLiteral("1");
    else if (kind == u'A')
        book = QStringLiteral("6");
    else if (kind == u'M')
        book = QStringLiteral("8");
    else
        return std::nullopt;
    return book + (kind == u'I' ? QStringLiteral("1") : QStringLiteral("4")) + programCode.right(2);
}

QString helpFile(const QString& programCode)
{
    return programCode.left(3);
}

std::optional<QString> fieldContext(const QString& prefix, Place place, const QString& fieldName)
{
    if (fieldName.size() < 3 || !fieldName.at(2).isDigit()) return std::nullopt;
    // mid(2, 3) takes at most three characters, so "MB0" gives just "0".
    return prefix + (place == Place::Edit ? QStringLiteral("1") : QStringLiteral("2")) + fieldName.mid(2, 3);
}

}  // namespace RadicalHelp
