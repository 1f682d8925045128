/*
 * Builds the texts of key-based row filtering: bare or quoted condition values, condition terms
 * joined by " and ", padded record keys, and the match of a record key against the server's
 * allowed keys with blank padding ignored. The functions keep no state. A caller assembles a
 * condition by calling KeyFilterTerm with term indices counting up from 0.
 */
#include "data/KeyFilterTexts.h"

#include "lib/FieldWidth.h"
#include "platform/core/SqlLiteral.h"

#include <QRegularExpression>

namespace {

constexpr int kListedDeniedKeys = 4;

QString withoutPadding(const QString& key)
{
    // Drops runs of blanks that come before a "-" or the end: "AB  -C " becomes "AB-C", while
    // blanks inside a part stay.
    static const QRegularExpression padding(QStringLiteral(" +(?=-|$)"));
    QString k = key;
    return k.remove(padding);
}

}  // namespace

QString KeyFilterValue(const QString& text, bool bare)
{
    // An empty bare value becomes the literal NULL, so the term reads "x=NULL" rather than "x=".
    if (bare) return text.isEmpty() ? QStringLiteral("NULL") : text;
    return qx::QuotedSqlText(text);
}

QString KeyFilterTerm(int termIndex, const QString& alias, const QString& defaultPrefix, const QString& value)
{
    QString name = alias.trimmed();
    QString prefix = defaultPrefix.trimmed();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    // Only the first dot splits. Example: alias "m.MB001" with default prefix "t", termIndex 1 and
    // value "'A'" gives " and m.MB001='A'".
    if (dot >= 0) {
        prefix = name.left(dot);
        name = name.mid(dot + 1);
    }
    return QStringLiteral("%1%2%3=%4")
        .arg(termIndex > 0 ? QStringLiteral(" and ") : QString(),
             prefix.isEmpty() ? QString() : prefix + QLatin1Char('.'), name, value);
}

QString RecordKeyText(const QList<KeyPart>& parts)
{
    QStringList padded;
    for (const KeyPart& part : parts) padded << PadRightToFieldSize(part.text, part.size);
    return padded.join(QLatin1Char('-'));
}

QStringList AllowedKeyList(const QString& joinedKeys)
{
    return joinedKeys.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

bool IsAllowedKey(const QString& recordKey, const QStringList& allowedKeys)
{
    const QString key = withoutPadding(recordKey);
    for (const QString& allowed : allowedKeys)
        if (allowed == recordKey || withoutPadding(allowed) == key) return true;
    return false;
}

QString DeniedKeyText(const QStringList& deniedKeys)
{
    QString text = deniedKeys.mid(0, kListedDeniedKeys).join(QLatin1Char(';'));
    // Six keys give "k1;k2;k3;k4;..."; an empty list gives an empty text.
    if (deniedKeys.size() > kListedDeniedKeys) text += QStringLiteral(";...");
    return text;
}
