#pragma once
// Conversions between the variants clients send and receive and the values
// stored in the database.
//
// Incoming texts may be code-page byte texts (the client converts to code page
// 936 before sending); they are decoded here. Outgoing texts are Unicode.

#include "platform/core/Variant.h"
#include "platform/wire/DataPacket.h"
#include "schema/SchemaModel.h"

#include <QVariant>

#include <optional>

namespace qx::server {

inline constexpr int kDatabaseCodePage = 936;

// The text of an argument: code-page texts decoded, Empty and Null as "".
// Raises qx::VariantError for arrays and objects.
QString argumentText(const Variant& value);
QString rightTrimmed(const QString& text);
QStringView rightTrimmed(QStringView text);
// Bytes the text takes in code page 936 (what column sizes count).
int databaseByteLength(const QString& text);

// The value to store for a column. Null and Empty become the column's
// neutral value; texts are right-trimmed. On a value that does not fit the
// column the result is empty and *problem says why.
std::optional<QVariant> toStoredValue(const Variant& value, const ColumnDef& column, QString* problem);
// The same into `stored`, whose value is assigned in place where it holds
// one of the same type (a row of values filled again and again); false when
// the value does not fit, `stored` then unspecified.
bool storeValue(const Variant& value, const ColumnDef& column, QVariant& stored, QString* problem);
// A stored value as it travels in a packet.
Variant toPacketValue(const QVariant& value, ColumnKind kind);
// A stored integer as it travels: Int32 when it fits, else Int64.
Variant toPacketInteger(qint64 n);

FieldType packetFieldType(ColumnKind kind);

// Compact server dates: "YYYYMMDD" and "YYYYMMDDhhnnsszzz".
QString compactToday();
QString compactNow();

}  // namespace qx::server
