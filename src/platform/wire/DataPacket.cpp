/*
 * Converts record packets, change logs and apply results to and from nested variant arrays, each
 * one-dimensional with a tag string first. Decoding goes through expectArray and expectTag and
 * throws VariantError on any mismatch, so callers receive a complete structure or an exception.
 * Field lists repeat in every packet, so decodeFields reuses the previous list when the encoding
 * is the same shared array or encodes the same columns.
 */
#include "platform/wire/DataPacket.h"

#include <QRandomGenerator>

#include <algorithm>

namespace qx {

namespace {

const char* const kPacketTag = "QXPKT1";
const char* const kDeltaTag = "QXDLT1";
const char* const kResultTag = "QXRES1";

[[noreturn]] void malformed(const char* what)
{
    // Every decoding failure ends here, with a message naming what was being read, such as
    // "Malformed field type".
    throw VariantError(QStringLiteral("Malformed %1").arg(QLatin1String(what)));
}

// Every row of every packet passes here: the array is looked up once, and
// its items counted where they are read.
const VariantArray& expectArray(const Variant& v, int minCount, const char* what)
{
    const VariantArray* a = v.isArray() ? &v.toArray() : nullptr;
    // minCount guarantees the items callers index exist, so they can read raw()[0] to
    // raw()[minCount-1] directly; multi-dimensional arrays are refused.
    if (!a || a->dimCount() != 1 || a->raw().size() < minCount) malformed(what);
    return *a;
}

void expectTag(const VariantArray& a, const char* tag, const char* what)
{
    // Called only after expectArray with a minimum count of 3 or 4, so first() always has an item.
    const Variant& first = a.raw().first();
    if (first.type() != VarType::String || first.toString() != QLatin1String(tag)) malformed(what);
}

FieldDef decodeField(const Variant& item)
{
    const VariantArray& a = expectArray(item, 4, "field definition");
    int type = a.raw()[1].toInt();
    // The type must lie within String..Memo; flag bits 1, 2 and 4 are required, readOnly and
    // inKey, the same bits encodeFields writes.
    if (type < int(FieldType::String) || type > int(FieldType::Memo)) malformed("field type");
    int flags = a.raw()[3].toInt();
    return FieldDef{a.raw()[0].toString(), FieldType(type), a.raw()[2].toInt(),
                    bool(flags & 1),       bool(flags & 2), bool(flags & 4)};
}

bool isInt32(const Variant& v, int value)
{
    return v.type() == VarType::Int32 && v.toInt() == value;
}

// Whether an encoded field definition is `field`, read in place: every
// packet's columns are checked so, each with few calls.
bool encodesField(const Variant& item, const FieldDef& field)
{
    // Returns false instead of throwing on any mismatch, so an item that differs just sends
    // decodeFields to full decoding, which reports real errors.
    if (!item.isArray()) return false;
    const VariantArray& array = item.toArray();
    const VariantList& a = array.raw();
    if (array.dimCount() != 1 || a.size() < 4) return false;
    const QString* name = a[0].stringIf();
    const int flags = (field.required ? 1 : 0) | (field.readOnly ? 2 : 0) | (field.inKey ? 4 : 0);
    // Each number must be an Int32 exactly; an equal value stored as another type fails the match
    // and forces a full decode.
    return name && *name == field.name && isInt32(a[1], int(field.type)) && isInt32(a[2], field.size) &&
           isInt32(a[3], flags);
}

// Whether both are arrays holding the same data. Copies of an array share
// it until one is changed, which gives that one data of its own.
bool sameArrayData(const Variant& a, const Variant& b)
{
    // Compares the identity of the shared data, not its contents.
    return a.isArray() && b.isArray() && &a.toArray() == &b.toArray();
}

// The field list; when it is `known` (the columns of the packets before,
// which came as `knownEncoding`), that list is shared rather than decoded
// again.
QList<FieldDef> decodeFields(const Variant& v, const QList<FieldDef>& known = {}, const Variant& knownEncoding = {})
{
    const VariantList& items = expectArray(v, 0, "field list").raw();
    // Shared data returns at once. Otherwise known is returned only when the count matches and
    // every item encodes its column; any difference decodes the list afresh.
    if (!known.isEmpty() && sameArrayData(v, knownEncoding)) return known;
    if (!known.isEmpty() && items.size() == known.size() &&
        std::equal(items.begin(), items.end(), known.begin(), encodesField))
        return known;
    QList<FieldDef> fields;
    fields.reserve(items.size());
    // decodeField throws on the first bad item, so a partial list is never returned.
    for (const Variant& item : items) fields << decodeField(item);
    return fields;
}

Variant encodeValues(const VariantList& values)
{
    return Variant::array(values);
}

const VariantList& decodeValues(const Variant& v, const char* what)
{
    return expectArray(v, 0, what).raw();
}

UpdateKind decodeKind(const Variant& v)
{
    int kind = v.toInt();
    if (kind < int(UpdateKind::Insert) || kind > int(UpdateKind::Delete)) malformed("update kind");
    return UpdateKind(kind);
}

}  // namespace

QString fieldTypeName(FieldType type)
{
    static const char* names[] = {"String", "Integer", "LargeInt", "Float", "Boolean", "DateTime", "Memo"};
    return QLatin1String(names[int(type)]);
}

int DataPacket::fieldIndex(const QString& name) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

Variant DataPacket::encodeFields(const QList<FieldDef>& fields)
{
    QList<Variant> items;
    items.reserve(fields.size());
    for (const FieldDef& f : fields) {
        int flags = (f.required ? 1 : 0) | (f.readOnly ? 2 : 0) | (f.inKey ? 4 : 0);
        items << Variant::array({f.name, int(f.type), f.size, flags});
    }
    return Variant::array(items);
}

Variant DataPacket::toVariant() const
{
    QList<Variant> encodedRows;
    encodedRows.reserve(rows.size());
    for (const VariantList& row : rows) encodedRows << encodeValues(row);
    // A packet that arrived with an encoded list sends that same list back, so receivers keep
    // recognising it by identity.
    return Variant::array({kPacketTag, encodedFields.isEmpty() ? encodeFields(fields) : encodedFields,
                           Variant::array(encodedRows), endOfData});
}

DataPacket DataPacket::fromVariant(const Variant& v, const QList<FieldDef>& knownFields, const Variant& knownEncoding)
{
    const VariantArray& a = expectArray(v, 4, "record packet");
    expectTag(a, kPacketTag, "record packet");
    DataPacket packet;
    // Kept so the caller can pass it as knownEncoding for the next packet.
    packet.encodedFields = a.raw()[1];
    packet.fields = decodeFields(packet.encodedFields, knownFields, knownEncoding);
    const VariantList& rows = expectArray(a.raw()[2], 0, "record packet rows").raw();
    packet.rows.reserve(rows.size());
    for (const Variant& row : rows) {
        const VariantList& values = decodeValues(row, "record packet row");
        // Each row needs exactly one value per field; with 3 fields a 2-value row throws.
        if (values.size() != packet.fields.size()) malformed("record packet row (field count)");
        packet.rows << values;
    }
    packet.endOfData = a.raw()[3].toBool();
    return packet;
}

qsizetype DataPacket::rowCountOf(const Variant& v)
{
    // The lenient counterpart of fromVariant: it never throws, checks no tag and returns 0 for
    // anything not shaped like a packet.
    if (!v.isArray() || v.toArray().dimCount() != 1 || v.toArray().count() < 4) return 0;
    const Variant& rows = v.toArray().raw()[2];
    return rows.isArray() && rows.toArray().dimCount() == 1 ? rows.toArray().count() : 0;
}

QString newApplyId()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    // 4 words of 4 bytes make 16 bytes, hex-encoded to 32 digits.
    return QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex();
}

Variant Delta::toVariant() const
{
    QList<Variant> encoded;
    encoded.reserve(records.size());
    for (const DeltaRecord& r : records)
        encoded << Variant::array({int(r.kind), encodeValues(r.original), encodeValues(r.current)});
    return Variant::array({kDeltaTag, DataPacket::encodeFields(fields), Variant::array(encoded)});
}

Delta Delta::fromVariant(const Variant& v)
{
    const VariantArray& a = expectArray(v, 3, "change log");
    expectTag(a, kDeltaTag, "change log");
    Delta delta;
    delta.fields = decodeFields(a.raw()[1]);
    const int width = int(delta.fields.size());
    const VariantList& items = expectArray(a.raw()[2], 0, "change log records").raw();
    delta.records.reserve(items.size());
    for (const Variant& item : items) {
        const VariantArray& r = expectArray(item, 3, "change log record");
        DeltaRecord record{decodeKind(r.raw()[0]), decodeValues(r.raw()[1], "original values"),
                           decodeValues(r.raw()[2], "new values")};
        // Only the value lists a kind uses must match the field count: Insert skips original,
        // Delete skips current, and Modify checks both.
        bool needsOriginal = record.kind != UpdateKind::Insert;
        bool needsCurrent = record.kind != UpdateKind::Delete;
        if ((needsOriginal && record.original.size() != width) || (needsCurrent && record.current.size() != width))
            malformed("change log record (field count)");
        delta.records << std::move(record);
    }
    return delta;
}

Variant ApplyResult::toVariant() const
{
    QList<Variant> encoded;
    for (const ApplyError& e : errors)
        encoded << Variant::array({e.recordIndex, int(e.kind), e.errorCode, e.message, encodeValues(e.serverValues)});
    // errorCount is written as stored, independent of how many error entries are listed.
    return Variant::array({kResultTag, errorCount, applied, Variant::array(encoded)});
}

ApplyResult ApplyResult::fromVariant(const Variant& v)
{
    const VariantArray& a = expectArray(v, 4, "apply result");
    expectTag(a, kResultTag, "apply result");
    ApplyResult result;
    // errorCount and applied are read as given; only the error entries and their kinds are
    // checked.
    result.errorCount = a.raw()[1].toInt();
    result.applied = a.raw()[2].toBool();
    for (const Variant& item : expectArray(a.raw()[3], 0, "apply errors").raw()) {
        const VariantArray& e = expectArray(item, 5, "apply error");
        result.errors << ApplyError{e.raw()[0].toInt(), decodeKind(e.raw()[1]), e.raw()[2].toInt(),
                                    e.raw()[3].toString(), decodeValues(e.raw()[4], "server values")};
    }
    return result;
}

}  // namespace qx
