/*
 * Helpers that turn caller values into select texts. fillQueryText fills a template through
 * FillSqlTemplate and checks each placeholder's index against the values given. isPlainIdentifier
 * checks names that are written into a text unquoted, and variantText and variantTexts flatten
 * dispatch values into strings.
 */
#include "suite/SqlText.h"

#include "platform/core/CodePage.h"
#include "platform/core/Dispatch.h"
#include "platform/core/SqlTemplate.h"

#include <QRegularExpression>

namespace qx::suite {

QString fillQueryText(const QString& templateText, const QStringList& values)
{
    return FillSqlTemplate(templateText, values, [&values](const SqlPlaceholder& placeholder) {
        // A negative index is reported by the placeholder's digits as written. Otherwise the count
        // needed is index + 1, so {2} with one value gives "at least 3 key values, 1 were given".
        if (placeholder.index >= 0 && placeholder.index < values.size()) return;
        const QString needed = placeholder.index < 0 ? placeholder.digits : QString::number(placeholder.index + 1);
        throw DispatchError(
            QStringLiteral("The query needs at least %1 key values, %2 were given").arg(needed).arg(values.size()));
    });
}

bool isPlainIdentifier(const QString& name)
{
    // An ASCII letter or underscore, then up to 63 ASCII letters, digits or underscores: 1 to 64
    // characters in all.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,63}$"));
    return pattern.match(name).hasMatch();
}

QString variantText(const Variant& value)
{
    switch (value.type()) {
    case VarType::Empty:
    // Both give a null QString.
    case VarType::Null: return QString();
    case VarType::CodePage: return codePageBytesToText(value.codePageText().bytes, value.codePageText().codePage);
    case VarType::Array:
    case VarType::Object:
        throw DispatchError(QStringLiteral("A %1 was given where a text was expected").arg(value.typeName()));
    default: return value.toString();
    }
}

QStringList variantTexts(const Variant& value)
{
    QStringList texts;
    if (!value.isArray()) {
        // A value for which isEmpty() holds gives an empty list rather than a list with one empty
        // text.
        if (!value.isEmpty()) texts << variantText(value);
        return texts;
    }
    const VariantArray& a = value.toArray();
    if (a.dimCount() != 1) throw DispatchError(QStringLiteral("A list of values was expected, not a table"));
    for (const Variant& item : a.toList()) texts << variantText(item);
    return texts;
}

}  // namespace qx::suite
