/*
 * Answers the two history reads over the main table. Each read gathers versions from two sources:
 * apply rows whose versions are not filed yet, decoded from their packed text by
 * readPendingVersions, and filed version rows, read by readVersions. newestFirst then merges the
 * two, ordering by version id and dropping duplicates. One AnswerMeter per call counts every text
 * read. Visibility goes through RecordRights::historyRefusal: for a record that exists now, on the
 * owner storedOwner finds; for a record that is gone, on the owner lastOwner takes from a version.
 * Versions become packet arrays whose values are turned back into each column's kind.
 */
#include "core/RecordHistoryMethods.h"

#include "core/AnswerSize.h"
#include "core/RecordHistory.h"
#include "core/RecordRights.h"
#include "core/ValueCodec.h"
#include "platform/core/Dispatch.h"
#include "schema/Migrations.h"

#include <QDate>
#include <QDebug>

#include <algorithm>
#include <array>

namespace qx::server {

namespace {

// Quotes a Latin-1 column name for the SQL built below.
QString q(const char* name)
{
    return quoteIdentifier(QLatin1String(name));
}

// The key columns a client names values for: the layout's, without the
// company.
QStringList clientKeyColumns(const ProviderLayout& layout)
{
    // A key column is kept only when the layout gives it no scope: with COMPANY scoped, keys
    // COMPANY, ORDER_NO, LINE give ORDER_NO, LINE.
    QStringList columns;
    for (const QString& k : layout.keyColumns)
        if (!layout.scopeFor(k)) columns << k;
    return columns;
}

// Turns the client's key into texts. A one-dimensional array gives one text per element, starting
// at its low bound; a single non-empty value gives one text; an empty or null value gives none. An
// array of more dimensions also gives none, so it fails unless no values are expected.
QStringList keyTexts(const Variant& keyValues, int expected)
{
    QStringList texts;
    if (keyValues.isArray()) {
        const VariantArray& a = keyValues.toArray();
        if (a.dimCount() == 1)
            for (int i = 0; i < a.count(); ++i) texts << argumentText(a.at(a.lowBound() + i));
    } else if (!keyValues.isEmptyOrNull()) {
        texts << argumentText(keyValues);
    }
    // Any count other than the client key columns is refused before the database is touched.
    if (texts.size() != expected)
        throw DispatchError(QStringLiteral("GetRecordHistory: the record key has %1 values, %2 expected.")
                                .arg(texts.size())
                                .arg(expected));
    return texts;
}

// The stored owner (creator, group) of the record with these key values;
// nothing when the record does not exist now.
std::optional<std::pair<QString, QString>> storedOwner(Database& db, const ProviderLayout& layout,
                                                       const QStringList& keyValues)
{
    QVariantList params;
    // scopeCondition puts the scope values into params first; the key values are appended after
    // them, in the order of their "?".
    QString where = layout.scopeCondition(params);
    const QStringList keys = clientKeyColumns(layout);
    // keyValues must hold at least as many texts as there are client key columns; keyTexts and the
    // size check in deletedRecords make sure of that.
    for (int i = 0; i < keys.size(); ++i) {
        where += QStringLiteral(" AND ") + layout.qualifiedColumn(keys[i]) + QStringLiteral(" = ?");
        params << rightTrimmed(keyValues[i]);
    }
    // A table without both CREATOR and USR_GROUP selects the constant "1, 1", so the query still
    // tells whether the row exists. Such a record is answered with an empty owner pair.
    const bool owned =
        layout.table->column(QStringLiteral("CREATOR")) && layout.table->column(QStringLiteral("USR_GROUP"));
    const QString columns = owned ? layout.qualifiedColumn(QStringLiteral("CREATOR")) + QStringLiteral(", ") +
                                        layout.qualifiedColumn(QStringLiteral("USR_GROUP"))
                                  : QStringLiteral("1, 1");
    const QList<QVariantList> rows = db.selectRows(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(columns, quoteIdentifier(layout.table->name), where), params);
    // No row means the record does not exist now, and callers judge it by its history instead.
    if (rows.isEmpty()) return std::nullopt;
    if (!owned) return std::pair<QString, QString>{};
    return std::pair{rows[0].value(0).toString(), rows[0].value(1).toString()};
}

ColumnKind kindOf(const TableDef& table, const QString& field)
{
    // A field the table definition does not hold is decoded as text.
    const ColumnDef* c = table.column(field);
    return c ? c->kind : ColumnKind::Text;
}

Variant valueOf(const TableDef& table, const QString& field, const QString& text)
{
    return toPacketValue(QVariant(text), kindOf(table, field));
}

// One version as read: its header and the fields it changed.
struct VersionRows {
    // The first six entries come from the apply row, Operation and RecordKey from the version.
    // HeaderSize (8) is also the column index right after the header in versionColumns: CHANGES is
    // at 8 and VERSION_ID at 9.
    enum Header { ApplyId, At, User, Group, Client, Session, Operation, RecordKey, HeaderSize };
    // In historyPendingApplies rows, columns 0 to 5 are the apply's; column 6 holds the first
    // version's id and column 7 the encoded versions.
    static constexpr int kApplyHeaderSize = Operation;  // the apply's part of the header
    std::array<QString, HeaderSize> header;
    QList<HistoryChange> fields;
    qint64 id = 0;
};

// The apply's columns of a version as read.
QString applyColumns()
{
    return QStringLiteral("a.%1, a.%2, a.%3, a.%4, a.%5, a.%6")
        .arg(q("APPLY_ID"), q("CHANGED_AT"), q("USER_ID"), q("USR_GROUP"), q("CLIENT"), q("SESSION_ID"));
}

// The columns of a filed version as read: its header, its changes, its id.
QString versionColumns()
{
    return applyColumns() + QStringLiteral(", v.%1, v.%2, v.%3, v.%4")
                                .arg(q("OPERATION"), q("RECORD_KEY"), q("CHANGES"), q("VERSION_ID"));
}

// The version of this header, id and encoded changes, counted in `meter`.
VersionRows versionOf(std::array<QString, VersionRows::HeaderSize> header, const QString& changes, qint64 id,
                      AnswerMeter& meter)
{
    VersionRows v{std::move(header), {}, id};
    // Each header text and each field's three texts are counted, and each version ends one meter
    // row, so the answer size is measured as versions are read, before any conversion.
    for (const QString& text : v.header) meter.add(QVariant(text));
    std::optional<QList<HistoryChange>> fields = decodeHistoryChanges(changes);
    // An undecodable filed version fails the whole read, while a damaged pending apply row is only
    // skipped (see readPendingVersions).
    if (!fields)
        throw DispatchError(
            QStringLiteral("The stored history of the record %1 is damaged: its changes cannot be read.")
                .arg(v.header[VersionRows::RecordKey]));
    for (const HistoryChange& f : *fields)
        for (const QString* text : {&f.field, &f.oldValue, &f.newValue}) meter.add(QVariant(*text));
    v.fields = std::move(*fields);
    meter.endRow();
    return v;
}

// The filed versions `sql` selects (versionColumns).
QList<VersionRows> readVersions(Database& db, const QString& sql, const QVariantList& params, AnswerMeter& meter)
{
    QList<VersionRows> versions;
    db.forEachRow(sql, params, [&](const SqlRow& row) {
        std::array<QString, VersionRows::HeaderSize> header;
        // Columns 0 to 7 are the header, as versionColumns lays them out.
        for (int c = 0; c < VersionRows::HeaderSize; ++c) header[c] = row.value(c).toString();
        versions << versionOf(std::move(header), row.value(VersionRows::HeaderSize).toString(),
                              row.value(VersionRows::HeaderSize + 1).toLongLong(), meter);
        return true;
    });
    return versions;
}

// The versions of the company's applies to the table not filed yet that
// `wanted` takes (it sees the version and its apply's header).
template <typename Wanted>
QList<VersionRows> readPendingVersions(Database& db, const QString& company, const QString& table, AnswerMeter& meter,
                                       Wanted wanted)
{
    QList<VersionRows> versions;
    // The company and the table are bound in the order historyPendingApplies expects.
    db.forEachRow(historyPendingApplies(applyColumns()), {company, table}, [&](const SqlRow& row) {
        std::array<QString, VersionRows::HeaderSize> header;
        // Only the apply's six entries come from the row. The apply's first version id (column 6)
        // goes with the encoded text (column 7) to decodePendingVersions.
        for (int c = 0; c < VersionRows::kApplyHeaderSize; ++c) header[c] = row.value(c).toString();
        const std::optional<QList<PendingVersion>> pending =
            decodePendingVersions(row.value(VersionRows::kApplyHeaderSize + 1).toString(),
                                  row.value(VersionRows::kApplyHeaderSize).toLongLong());
        // One damaged row must not hide the history of every record of the
        // table: it is left out, and the log names it for the administrator.
        if (!pending) {
            qWarning().noquote() << QStringLiteral(
                                        "The pending history of the apply %1 is damaged: its versions are left out "
                                        "of what is read.")
                                        .arg(header[VersionRows::ApplyId]);
            // Returning true moves on to the next apply row.
            return true;
        }
        for (const PendingVersion& v : *pending) {
            if (!wanted(v, header)) continue;
            // One header array is reused. Operation and RecordKey are overwritten for each wanted
            // version, and versionOf takes the header by value, so versions already made keep
            // their own.
            header[VersionRows::Operation] = v.operation;
            header[VersionRows::RecordKey] = v.key;
            versions << versionOf(header, v.changes, v.id, meter);
        }
        return true;
    });
    return versions;
}

// Pending versions read first and filed ones after: a version filed in
// between is met twice, never missed. Newest first, each once.
QList<VersionRows> newestFirst(QList<VersionRows> pending, QList<VersionRows> filed)
{
    // With no pending versions, the sort and the duplicate pass are skipped.
    if (pending.isEmpty()) return filed;  // read newest first
    pending += std::move(filed);
    // The sort is stable and pending versions come first, so among equal ids the pending copy
    // leads and unique keeps it. Pending ids [12, 11] and filed ids [11, 10] give [12, 11, 11,
    // 10], then [12, 11, 10].
    std::stable_sort(pending.begin(), pending.end(),
                     [](const VersionRows& a, const VersionRows& b) { return a.id > b.id; });
    const auto end = std::unique(pending.begin(), pending.end(),
                                 [](const VersionRows& a, const VersionRows& b) { return a.id == b.id; });
    pending.erase(end, pending.end());
    return pending;
}

// The owner a deleted record had: its last CREATOR and USR_GROUP.
std::pair<QString, QString> lastOwner(const VersionRows& v)
{
    std::pair<QString, QString> owner;
    // A delete lists a field's last value as its old value; other versions set it as the new
    // value. A field the version does not list leaves its part of the pair empty.
    const bool deleted = v.header[VersionRows::Operation] == QLatin1String("D");
    for (const HistoryChange& f : v.fields) {
        const QString& value = deleted ? f.oldValue : f.newValue;
        if (f.field == QLatin1String("CREATOR")) owner.first = value;
        if (f.field == QLatin1String("USR_GROUP")) owner.second = value;
    }
    return owner;
}

Variant versionVariant(const TableDef& table, const VersionRows& v)
{
    const QString& operation = v.header[VersionRows::Operation];
    // An insert has no old side and a delete no new side, so those are null rather than converted
    // empty texts. Operation is placed between Group and Client to match the answer's documented
    // order.
    const bool inserted = operation == QLatin1String("I"), deleted = operation == QLatin1String("D");
    QList<Variant> changes;
    changes.reserve(v.fields.size());
    for (const HistoryChange& f : v.fields)
        changes << Variant::array({f.field, inserted ? Variant::null() : valueOf(table, f.field, f.oldValue),
                                   deleted ? Variant::null() : valueOf(table, f.field, f.newValue)});
    const auto& h = v.header;
    return Variant::array({h[VersionRows::ApplyId], h[VersionRows::At], h[VersionRows::User], h[VersionRows::Group],
                           operation, h[VersionRows::Client], h[VersionRows::Session], Variant::array(changes)});
}

// Turns a yyyyMMdd text into "yyyy-MM-dd " plus `time`, which is compared as text with CHANGED_AT.
// An empty or blank date means no bound; anything else that is not a valid date is refused.
QString periodBound(const QString& date, const char* time, const char* what)
{
    const QString text = date.trimmed();
    if (text.isEmpty()) return {};
    const QDate day = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
    if (!day.isValid())
        throw DispatchError(QStringLiteral("GetDeletedRecords: the %1 date \"%2\" is not a date yyyyMMdd.")
                                .arg(QLatin1String(what), text));
    return day.toString(QStringLiteral("yyyy-MM-dd ")) + QLatin1String(time);
}

}  // namespace

Variant recordHistory(Database& db, const LoginState& login, const ProviderLayout& layout, const Variant& keyValues)
{
    // The expected count is that of the key columns without scope.
    const QStringList key = keyTexts(keyValues, int(clientKeyColumns(layout).size()));
    const RecordRights rights(login);
    auto refuseUnlessVisible = [&](const std::pair<QString, QString>& owner) {
        if (const std::optional<QString> why = rights.historyRefusal(owner.first, owner.second))
            throw DispatchError(QStringLiteral("GetRecordHistory: %1").arg(*why));
    };
    // A stored record is judged before its history is read; a deleted one
    // by its last values.
    const std::optional<std::pair<QString, QString>> owner = storedOwner(db, layout, key);
    // An existing record is refused before any of its history is read.
    if (owner) refuseUnlessVisible(*owner);
    AnswerMeter meter(QStringLiteral("GetRecordHistory"));
    // Pending versions are matched on this exact "||"-joined text, the same text the filed
    // versions are looked up by.
    const QString recordKey = historyKey(key);
    QList<VersionRows> pending =
        readPendingVersions(db, login.company, layout.table->name, meter,
                            [&](const PendingVersion& v, const auto&) { return v.key == recordKey; });
    const QList<VersionRows> versions = newestFirst(
        std::move(pending), readVersions(db, historyRecordVersions(versionColumns()),
                                         historyRecordParams(login.company, layout.table->name, recordKey), meter));
    // A record that is gone and has no versions never existed for this company. Otherwise it is
    // judged by the owner lastOwner takes from versions.first(), its newest version.
    if (!owner) {
        if (versions.isEmpty())
            throw DispatchError(QStringLiteral("GetRecordHistory: company %1 has no record %2 in %3.")
                                    .arg(login.company, historyKey(key), layout.table->name));
        refuseUnlessVisible(lastOwner(versions.first()));
    }
    QList<Variant> answer;
    answer.reserve(versions.size());
    for (const VersionRows& v : versions) answer << versionVariant(*layout.table, v);
    return Variant::array(answer);
}

Variant deletedRecords(Database& db, const LoginState& login, const ProviderLayout& layout, const QString& fromDate,
                       const QString& toDate)
{
    // Both bounds are inclusive whole days: the first from midnight, the last up to its final
    // second.
    const QString from = periodBound(fromDate, "00:00:00", "first");
    const QString to = periodBound(toDate, "23:59:59", "last");
    AnswerMeter meter(QStringLiteral("GetDeletedRecords"));
    // The company and the table are bound first; the optional bounds follow in the order their "?"
    // are appended.
    QVariantList params{login.company, layout.table->name};
    QString sql =
        QStringLiteral("SELECT %1 FROM %2 WHERE a.%3 = ? AND a.%4 = ? AND v.%5 = 'D'")
            .arg(versionColumns(), historyAppliesWithVersions(), q("COMPANY"), q("TABLE_NAME"), q("OPERATION"));
    if (!from.isEmpty()) {
        sql += QStringLiteral(" AND a.%1 >= ?").arg(q("CHANGED_AT"));
        params << from;
    }
    if (!to.isEmpty()) {
        sql += QStringLiteral(" AND a.%1 <= ?").arg(q("CHANGED_AT"));
        params << to;
    }
    // Pending versions are outside what the SQL reaches, so the delete check and both bounds are
    // repeated here on the apply's time text.
    const auto inPeriod = [&](const PendingVersion& v, const std::array<QString, VersionRows::HeaderSize>& header) {
        const QString& at = header[VersionRows::At];
        return v.operation == QLatin1String("D") && (from.isEmpty() || at >= from) && (to.isEmpty() || at <= to);
    };
    QList<VersionRows> pending = readPendingVersions(db, login.company, layout.table->name, meter, inPeriod);
    const QList<VersionRows> deletes = newestFirst(std::move(pending), readVersions(db, sql, params, meter));
    const RecordRights rights(login);
    QSet<QString> seen;
    QList<Variant> answer;
    for (const VersionRows& v : deletes) {
        const QString& key = v.header[VersionRows::RecordKey];
        if (seen.contains(key)) continue;  // deleted again later: the newest delete stands for it
        seen.insert(key);
        const QStringList keyValues = key.split(QStringLiteral("||"));
        // The stored key is split back on "||". A key whose value count no longer matches the
        // client key columns is skipped, as is one containing "||" inside a value. A record that
        // exists again now is skipped too.
        if (keyValues.size() != clientKeyColumns(layout).size() || storedOwner(db, layout, keyValues)) continue;
        const auto [creator, group] = lastOwner(v);
        // Here a refused record is left out of the answer; recordHistory throws instead.
        if (rights.historyRefusal(creator, group)) continue;
        QList<Variant> keys, fields;
        for (const QString& k : keyValues) keys << Variant(k);
        // Only old values are sent, because a delete lists every field with its last value as the
        // old one.
        for (const HistoryChange& f : v.fields)
            fields << Variant::array({f.field, valueOf(*layout.table, f.field, f.oldValue)});
        answer << Variant::array({v.header[VersionRows::ApplyId], v.header[VersionRows::At],
                                  v.header[VersionRows::User], Variant::array(keys), Variant::array(fields)});
    }
    return Variant::array(answer);
}

}  // namespace qx::server
