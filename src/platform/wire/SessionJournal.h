#pragma once
// What the application server object of a session was told that a fresh
// object on another daemon must be told again before it can go on where the
// lost one stopped: the login (Connect), the owner of the query schemes
// (LoadTable), each provider's last data request and how many of its rows
// were delivered since, and the row limit for the next query.
//
// It also knows which calls may be sent again when their answer was lost:
// those that only read or set what the journal replays anyway, and an apply
// that carries an apply id (the server answers a known id without applying
// it twice). Anything else may have been done and is not repeated.

#include "platform/core/Variant.h"
#include "platform/wire/WireMessage.h"

#include <QList>
#include <QMap>
#include <QString>

namespace qx {

struct JournalCall {
    QString member;
    VariantList args;
};

class SessionJournal {
public:
    // Called with every call that succeeded, in order.
    void note(wire::CallKind kind, const QString& member, const VariantList& args, const Variant& result);
    // The calls that bring a fresh server object to the journal's state; the
    // first is the login (none before one was noted).
    QList<JournalCall> replay() const;
    // Whether the call may be sent again after its answer was lost.
    static bool repeatable(wire::CallKind kind, const QString& member, const VariantList& args);

private:
    struct Provider {
        QString name;     // as the client spelled it
        Variant request;  // the last AS_DataRequest's data; Empty: none
        bool requested = false;
        qint64 delivered = 0;  // rows since the query was (re)opened
        int rowLimit = 0;      // SetTopRow in force when it was opened
        bool opened = false;
    };

    // AS_DataRequest's arguments; AS_GetRecords' (reset: the query reopened)
    // and its answer. The first two arguments of AS_OpenRecords are alike.
    void noteRequest(const VariantList& args);
    void noteRecords(const VariantList& args, bool reset, const Variant& packet);

    std::optional<VariantList> m_connect;
    std::optional<VariantList> m_loadTable;
    QMap<QString, Provider> m_providers;  // by lower-case name, in a stable order
    int m_pendingRowLimit = 0;
};

}  // namespace qx
