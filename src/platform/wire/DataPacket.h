#pragma once
// Record packets between the application server's providers and the client
// datasets, and the change log ("delta") that goes back when updates are
// applied. Both travel as variants so that they cross the automation
// boundary and the wire unchanged.
//
// Provider members of the server object:
//   AS_GetProviderNames()                        -> array of provider names
//   AS_DataRequest(provider, data)               -> Empty; data is kept as the
//                                                   provider's request ([condition, extra] ...)
//   AS_GetRecords(provider, count, reset)        -> packet; reset reopens the
//                                                   query with the last request; count -1 = all
//   AS_OpenRecords(provider, data, count)        -> the two above in one call (OpenRecords.h)
//   AS_ApplyUpdates(provider, delta, maxErrors[, applyId])
//                                                -> apply result; an apply sent
//                                                   again with the id of a committed
//                                                   one gets that one's result

#include "platform/core/Variant.h"

#include <QList>
#include <QString>

namespace qx {

enum class FieldType { String, Integer, LargeInt, Float, Boolean, DateTime, Memo };

QString fieldTypeName(FieldType type);

struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0;  // strings: bytes in the database code page (936)
    bool required = false;
    bool readOnly = false;
    bool inKey = false;  // part of the provider's update key
    bool operator==(const FieldDef&) const = default;
};

struct DataPacket {
    QList<FieldDef> fields;
    QList<VariantList> rows;  // values in field order; Null for a database NULL
    bool endOfData = true;    // the server has no further rows for this query
    // `fields` encoded (encodeFields), when at hand: a provider encodes its
    // columns once and every packet of the same columns carries that one
    // list, shared. Empty: encoded with each packet. Whoever changes
    // `fields` of a packet that has it clears it.
    Variant encodedFields;

    int fieldIndex(const QString& name) const;  // -1 when absent; case-insensitive
    Variant toVariant() const;
    static Variant encodeFields(const QList<FieldDef>& fields);
    // Raises VariantError when malformed. A packet whose columns are
    // `knownFields` (those of the packets before it) shares that list.
    // `knownEncoding` is the encoded list they came in: a packet that
    // carries that very list (shared, not an equal copy; a shared list
    // never changes, a changed one is another) is known without comparing
    // its columns one by one.
    static DataPacket fromVariant(const Variant& v, const QList<FieldDef>& knownFields = {},
                                  const Variant& knownEncoding = {});
    // The number of rows of an encoded packet, without decoding them; 0 when
    // it is no packet.
    static qsizetype rowCountOf(const Variant& v);
};

enum class UpdateKind { Insert = 1, Modify = 2, Delete = 3 };

struct DeltaRecord {
    UpdateKind kind = UpdateKind::Modify;
    VariantList original;  // values as read (Modify, Delete); empty for Insert
    VariantList current;   // new values (Insert: all; Modify: Empty = unchanged); empty for Delete
};

struct Delta {
    QList<FieldDef> fields;
    QList<DeltaRecord> records;

    Variant toVariant() const;
    static Delta fromVariant(const Variant& v);
};

struct ApplyError {
    int recordIndex = -1;  // index into Delta::records
    UpdateKind kind = UpdateKind::Modify;
    int errorCode = 0;
    QString message;
    VariantList serverValues;  // the record as the server has it now; empty when gone
};

// A new apply id: 128 random bits as 32 hexadecimal digits.
QString newApplyId();

struct ApplyResult {
    int errorCount = 0;
    bool applied = false;  // false: the whole apply was rolled back
    QList<ApplyError> errors;

    Variant toVariant() const;
    static ApplyResult fromVariant(const Variant& v);
};

}  // namespace qx
