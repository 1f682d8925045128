/*
 * Records, from each successful call passed to note(), just enough to rebuild a lost server
 * object's state. replay() turns that record back into calls: Connect, then LoadTable, then each
 * provider's data request and a reopening read, then the pending row limit. The state is the
 * Connect and LoadTable argument lists, a map of providers keyed by trimmed lower-case name, and
 * the SetTopRow value not yet taken by an opening. repeatable() ignores that state and decides
 * from kind, member and arguments alone.
 */
#include "platform/wire/SessionJournal.h"

#include "platform/wire/DataPacket.h"
#include "platform/wire/OpenRecords.h"

namespace qx {

namespace {

bool is(const QString& member, const char* name)
{
    return member.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// A missing argument reads as the shared Empty value, so short argument lists behave like ones
// passing Empty.
const Variant& arg(const VariantList& args, int index)
{
    static const Variant empty;
    return index < args.size() ? args[index] : empty;
}

// Trimmed and lower-cased, so " Orders" and "orders" name one provider.
QString providerKey(const VariantList& args)
{
    const Variant& name = arg(args, 0);
    return varToStr(name).trimmed().toLower();
}

// Goes through text, so 25 and "25" both give 25, and anything unparsable gives 0.
int intOf(const Variant& value)
{
    return varToStr(value).trimmed().toInt();
}

// Members that only read, or set what the journal replays anyway.
const char* const kRepeatable[] = {
    "Connect",   "AS_GetProviderNames", "AS_DataRequest",     "AS_GetRecords",   "SvrData",
    "Whatis",    "GetRecCount",         "GetBaseLimitedRecs", "SetTopRow",       "LoadTable",
    "GetFormat", "KeyFields",           "SimpleSql",          kOpenRecordsMember};

}  // namespace

bool SessionJournal::repeatable(wire::CallKind kind, const QString& member, const VariantList& args)
{
    if (kind == wire::CallKind::HasMember || kind == wire::CallKind::Get) return true;
    if (kind != wire::CallKind::Invoke) return false;
    // An apply repeats only when its fourth argument, the apply id, is given.
    if (is(member, "AS_ApplyUpdates")) return !arg(args, 3).isEmptyOrNull();
    for (const char* name : kRepeatable)
        if (is(member, name)) return true;
    return false;
}

void SessionJournal::note(wire::CallKind kind, const QString& member, const VariantList& args, const Variant& result)
{
    if (kind != wire::CallKind::Invoke) return;
    if (is(member, "Connect")) {
        // A new login starts from nothing on the server too.
        m_connect = args;
        m_loadTable.reset();
        m_providers.clear();
        m_pendingRowLimit = 0;
    } else if (is(member, "LoadTable")) {
        m_loadTable = args;
    } else if (is(member, "SetTopRow")) {
        // Held until the next opening of a query takes it as that provider's row limit.
        m_pendingRowLimit = intOf(arg(args, 0));
    } else if (is(member, "AS_DataRequest")) {
        noteRequest(args);
    } else if (is(member, "AS_GetRecords")) {
        const Variant& reset = arg(args, 2);
        noteRecords(args, !reset.isEmptyOrNull() && reset.toBool(), result);
    } else if (is(member, kOpenRecordsMember)) {
        noteRequest(args);
        // A first packet that could not be read leaves the request alone in
        // force; a malformed answer is the caller's to refuse.
        try {
            const OpenRecordsAnswer answer = OpenRecordsAnswer::fromVariant(result);
            if (answer.fetched) noteRecords(args, true, answer.packet);
        } catch (const VariantError&) {}
    }
}

void SessionJournal::noteRequest(const VariantList& args)
{
    Provider& p = m_providers[providerKey(args)];
    p.name = varToStr(arg(args, 0));
    p.request = arg(args, 1);
    p.requested = true;
    // A new request means the query opens afresh, so no rows count as delivered.
    p.opened = false;
    p.delivered = 0;
}

void SessionJournal::noteRecords(const VariantList& args, bool reset, const Variant& packet)
{
    Provider& p = m_providers[providerKey(args)];
    p.name = varToStr(arg(args, 0));
    // E.g. SetTopRow 100, then reads of 50 and 30 rows: the first read opens with limit 100, and
    // delivered ends at 80.
    if (!p.opened || reset) {
        p.opened = true;
        p.delivered = 0;
        p.rowLimit = m_pendingRowLimit;
    }
    p.delivered += DataPacket::rowCountOf(packet);
}

QList<JournalCall> SessionJournal::replay() const
{
    QList<JournalCall> calls;
    // Without a login nothing else can be replayed.
    if (!m_connect) return calls;
    calls << JournalCall{QStringLiteral("Connect"), *m_connect};
    if (m_loadTable) calls << JournalCall{QStringLiteral("LoadTable"), *m_loadTable};
    for (const Provider& p : m_providers) {
        if (p.requested) calls << JournalCall{QStringLiteral("AS_DataRequest"), {p.name, p.request}};
        // Providers come in the map's key order; one never read from gets only its request.
        if (!p.opened || p.delivered == 0) continue;
        // The query opened again and read up to where the client is; the
        // rows already delivered are not delivered twice.
        calls << JournalCall{QStringLiteral("SetTopRow"), {p.rowLimit}};
        // The count is clamped to int range; the example above replays as SetTopRow 100, then
        // AS_GetRecords(name, 80, true).
        calls << JournalCall{QStringLiteral("AS_GetRecords"),
                             {p.name, int(qMin<qint64>(p.delivered, INT32_MAX)), true}};
    }
    // The per-provider SetTopRow calls overwrite the limit, so the one pending for the client's
    // next query is set last.
    calls << JournalCall{QStringLiteral("SetTopRow"), {m_pendingRowLimit}};
    return calls;
}

}  // namespace qx
