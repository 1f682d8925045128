#pragma once
// AS_OpenRecords(provider, data, count): an opening's request and first packet
// in one call to the server, as AS_DataRequest(provider, data) followed by
// AS_GetRecords(provider, count, true). Over the network every call is a round
// trip that wakes the daemon's thread and the client's; the opening is what
// the user waits for.
//
// A refused request fails the call with the refusal AS_DataRequest gives, and
// the previous request stays in force. A request taken whose first packet
// cannot be read does not fail the call: the answer carries AS_GetRecords'
// error, so that a client can tell it where the rows are read, after the
// request was taken, as it always did.

#include "platform/core/Variant.h"

#include <QString>

namespace qx {

inline constexpr char kOpenRecordsMember[] = "AS_OpenRecords";

struct OpenRecordsAnswer {
    bool fetched = false;
    Variant packet;      // fetched: the first packet, as AS_GetRecords answers it
    QString fetchError;  // not fetched: why

    static OpenRecordsAnswer of(Variant packet) { return {true, std::move(packet), {}}; }
    static OpenRecordsAnswer failed(QString error) { return {false, Variant(), std::move(error)}; }

    Variant toVariant() const;
    static OpenRecordsAnswer fromVariant(const Variant& v);  // raises VariantError when malformed
};

}  // namespace qx
