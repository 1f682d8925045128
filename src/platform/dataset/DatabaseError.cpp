/*
 * Builds the numbered messages of the field checks: each pairs a fixed code with the texts it
 * needs, the field's label first.
 */
#include "platform/dataset/DatabaseError.h"

namespace qx {

NumberedMessage FieldEmptyMessage(const QString& fieldLabel)
{
    return {QStringLiteral("E"), QStringLiteral("000003"), {fieldLabel}};
}

NumberedMessage FieldTooLongMessage(const QString& fieldLabel, int maxBytes)
{
    return {QStringLiteral("E"), QStringLiteral("000040"), {fieldLabel, QString::number(maxBytes)}};
}

NumberedMessage FieldValueMessage(const QString& fieldLabel, const QString& text)
{
    return {QStringLiteral("E"), QStringLiteral("000041"), {fieldLabel, text}};
}

}  // namespace qx
