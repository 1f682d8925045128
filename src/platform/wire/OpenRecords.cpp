/*
 * Converts an AS_OpenRecords answer to and from a three-element array: a tag, whether the packet
 * was fetched, and either the packet or the fetch error.
 */
#include "platform/wire/OpenRecords.h"

namespace qx {

namespace {
const char* const kAnswerTag = "QXOPN1";

[[noreturn]] void malformed()
{
    throw VariantError(QStringLiteral("Malformed answer of %1").arg(QLatin1String(kOpenRecordsMember)));
}
}  // namespace

Variant OpenRecordsAnswer::toVariant() const
{
    return Variant::array({QString::fromLatin1(kAnswerTag), fetched, fetched ? packet : Variant(fetchError)});
}

OpenRecordsAnswer OpenRecordsAnswer::fromVariant(const Variant& v)
{
    // Any other shape, a wrong tag or a non-boolean flag raises VariantError through malformed().
    if (!v.isArray() || v.toArray().dimCount() != 1 || v.toArray().count() != 3) malformed();
    const QList<Variant>& items = v.toArray().raw();
    if (items[0].type() != VarType::String || items[0].toString() != QLatin1String(kAnswerTag) ||
        items[1].type() != VarType::Bool)
        malformed();
    if (items[1].toBool()) return of(items[2]);
    return failed(varToStr(items[2]));
}

}  // namespace qx
