/*
 * Serves in-memory tables through four named dispatch methods: provider names, data requests,
 * record packets and update application. addTable registers a table under a provider name and
 * encodes its field list once. getRecords rebuilds a filtered selection on reset and hands it out
 * in packets from a running position. apply works on a copy of the rows and stores the copy only
 * when the error count is within the limit. Each call except the name listing adds an entry to
 * calls, and the last decoded delta is kept for inspection.
 */
#pragma once
// A stand-in application server for dataset tests: the four provider
// members over in-memory tables. Modify and delete find their record by
// every original value (so a record changed by someone else is refused with
// the server's current values), an insert with an existing key is refused,
// and keys listed with refuse() fail on purpose. When more records fail
// than maxErrors allows, nothing is stored.

#include "platform/core/Dispatch.h"
#include "platform/wire/DataPacket.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>

namespace qxtest {

using namespace qx;

class MemoryProvider : public DispatchObject {
public:
    // State of one provider: its fields and their encoded list, the stored rows, an optional
    // filter with the last request, and the selection and read position of the current opening.
    struct Table {
        QList<FieldDef> fields;
        // Encoded once, as a server does, and carried by every packet;
        // whoever changes `fields` encodes them again.
        Variant encodedFields;
        QList<VariantList> rows;
        // When set, only rows for which the filter returns true for the stored request enter a
        // reset selection; without it, every row does.
        std::function<bool(const VariantList& row, const Variant& request)> filter;
        Variant request;
        QList<VariantList> selection;  // rows of the last reset
        int position = 0;
        // Keys use the text built by keyText, so a refusal matches a record by its key columns
        // only.
        QHash<QString, QPair<int, QString>> refused;  // key text -> code, message
    };

    MemoryProvider() : DispatchObject(QStringLiteral("Test.Provider"))
    {
        // Each method below checks its argument count first; args[0] names the provider and goes
        // through known, which throws DispatchError for names never registered.
        addMethod("AS_GetProviderNames", [this](VariantList&) {
            QList<Variant> names;
            for (const QString& n : m_tables.keys()) names << Variant(n);
            return Variant::array(names);
        });
        addMethod("AS_DataRequest", [this](VariantList& args) {
            requireArgs("AS_DataRequest", args, 2);
            calls << QStringLiteral("DataRequest");
            // The request is only stored; it takes effect at the next GetRecords with reset.
            known(args[0]).request = args[1];
            return Variant();
        });
        addMethod("AS_GetRecords", [this](VariantList& args) {
            requireArgs("AS_GetRecords", args, 3);
            // args[1] is the row count and args[2] the reset flag.
            return getRecords(known(args[0]), args[1].toInt(), args[2].toBool());
        });
        addMethod("AS_ApplyUpdates", [this](VariantList& args) {
            requireArgs("AS_ApplyUpdates", args, 3);
            calls << QStringLiteral("ApplyUpdates");
            // lastDelta is kept even when the apply is then rolled back.
            lastDelta = Delta::fromVariant(args[1]);
            return apply(known(args[0]), lastDelta, args[2].toInt()).toVariant();
        });
    }

    Table& addTable(const QString& provider, QList<FieldDef> fields, QList<VariantList> rows)
    {
        // A table that already exists under this name is reused: fields, encoded list and rows are
        // replaced, while filter, request and refusals stay.
        Table& t = m_tables[provider];
        t.fields = std::move(fields);
        t.encodedFields = DataPacket::encodeFields(t.fields);
        t.rows = std::move(rows);
        return t;
    }
    // Unlike known, table() creates an empty table when the name is absent.
    Table& table(const QString& provider) { return m_tables[provider]; }

private:
    Table& known(const Variant& provider)
    {
        if (!m_tables.contains(provider.toString()))
            throw DispatchError(QStringLiteral("Unknown provider '%1'").arg(provider.toString()));
        return m_tables[provider.toString()];
    }

public:
    void refuse(const QString& provider, const QString& key, int code, const QString& message)
    {
        // Like table(), this creates the table when the name is absent.
        m_tables[provider].refused.insert(key, {code, message});
    }

    QStringList calls;  // "GetRecords(count,reset)", "DataRequest", "ApplyUpdates"
    Delta lastDelta;

private:
    Variant getRecords(Table& t, int count, bool reset)
    {
        calls << QStringLiteral("GetRecords(%1,%2)").arg(count).arg(reset ? 1 : 0);
        // A reset rebuilds the selection from all stored rows through the filter and starts
        // reading from 0.
        if (reset) {
            t.selection.clear();
            for (const VariantList& row : t.rows)
                if (!t.filter || t.filter(row, t.request)) t.selection << row;
            t.position = 0;
        }
        DataPacket packet;
        packet.fields = t.fields;
        packet.encodedFields = t.encodedFields;
        // A negative count takes every remaining row; otherwise at most count rows are taken.
        // Example: 10 selected, position 8, count 4 gives 2 rows, position 10 and endOfData true;
        // a count of 0 gives an empty packet that reports end of data only when nothing is left.
        int n =
            count < 0 ? int(t.selection.size()) - t.position : std::min(count, int(t.selection.size()) - t.position);
        packet.rows = t.selection.mid(t.position, n);
        t.position += n;
        packet.endOfData = t.position >= t.selection.size();
        return packet.toVariant();
    }

    // Joins the values of the key columns with '|'; a value missing from a short list becomes an
    // empty part through value().
    static QString keyText(const Table& t, const VariantList& values)
    {
        QStringList parts;
        for (int i = 0; i < t.fields.size(); ++i)
            if (t.fields[i].inKey) parts << varToStr(values.value(i));
        return parts.join(QLatin1Char('|'));
    }

    // Linear search for the first row whose key text matches, or -1.
    static int findByKey(const QList<VariantList>& rows, const Table& t, const VariantList& values)
    {
        for (int r = 0; r < rows.size(); ++r)
            if (keyText(t, rows[r]) == keyText(t, values)) return r;
        return -1;
    }

    ApplyResult apply(Table& t, const Delta& delta, int maxErrors)
    {
        // Changes go to a copy, so a rejected apply leaves t.rows untouched.
        QList<VariantList> rows = t.rows;
        ApplyResult result;
        for (int i = 0; i < delta.records.size(); ++i) {
            const DeltaRecord& r = delta.records[i];
            // An insert is keyed by its new values; a modify or delete is keyed by its original
            // values.
            const VariantList& keySource = r.kind == UpdateKind::Insert ? r.current : r.original;
            auto fail = [&](int code, const QString& message, VariantList server) {
                result.errors << ApplyError{i, r.kind, code, message, std::move(server)};
            };
            const QString key = keyText(t, keySource);
            // A refused key fails with its stored code and message and carries the matching server
            // row, if any.
            if (t.refused.contains(key)) {
                int at = findByKey(rows, t, keySource);
                fail(t.refused[key].first, t.refused[key].second, at >= 0 ? rows[at] : VariantList{});
                continue;
            }
            int at = findByKey(rows, t, keySource);
            if (r.kind == UpdateKind::Insert) {
                if (at >= 0) {
                    fail(1, QStringLiteral("Key violation"), rows[at]);
                    continue;
                }
                rows << r.current;
                continue;
            }
            // A modify or delete needs a row with the same key whose whole stored content equals
            // the original values; otherwise it fails with code 2 and the server's current row.
            if (at < 0 || rows[at] != r.original) {
                fail(2, QStringLiteral("Record changed by another user"), at >= 0 ? rows[at] : VariantList{});
                continue;
            }
            if (r.kind == UpdateKind::Delete) {
                rows.removeAt(at);
            } else {
                // An empty entry in current means the column was not changed, so only filled
                // entries overwrite.
                for (int c = 0; c < r.current.size(); ++c)
                    if (!r.current[c].isEmpty()) rows[at][c] = r.current[c];
            }
        }
        result.errorCount = int(result.errors.size());
        // A negative limit accepts any error count; otherwise, for example, one error with
        // maxErrors 0 stores nothing, while with maxErrors 1 it stores the other records.
        result.applied = maxErrors < 0 || result.errorCount <= maxErrors;
        if (result.applied) t.rows = rows;
        return result;
    }

    QHash<QString, Table> m_tables;
};

}  // namespace qxtest
