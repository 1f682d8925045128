/*
 * StockServer owns a MemoryProvider holding one table, pvdStock, built from stockFields and
 * stockRows. connectStock points a ClientDataSet at that table with an optional packet size, so
 * tests can change server.rows() and reopen. EventLog installs one recording handler per event
 * name, and take() returns the joined list and clears it. column reads one field from every row in
 * the current order.
 */
#pragma once
// Shared set-up of the dataset tests: a small stock table behind the
// in-memory provider, and a recorder of dataset events.

#include "MemoryProvider.h"

#include "platform/dataset/ClientDataSet.h"

#include <QStringList>

namespace qxtest {

inline QList<FieldDef> stockFields()
{
    return {FieldDef{"CODE", FieldType::String, 4, true, false, true},
            FieldDef{"NAME", FieldType::String, 20, false, false, false},
            FieldDef{"QTY", FieldType::Integer, 0, false, false, false},
            FieldDef{"PRICE", FieldType::Float, 0, false, false, false}};
}

// Codes A001.. in order; names that sort differently from the codes.
inline QList<VariantList> stockRows(int count)
{
    // Row i gets code "A" plus i + 1 padded to three digits, names[i % 8], QTY i * 10 and PRICE
    // 1.5 * i; for example i = 3 gives A004, apple, 30 and 4.5.
    static const char* names[] = {"pear", "Apple", "fig", "apple", "Banana", "cherry", "date", "Elder"};
    QList<VariantList> rows;
    for (int i = 0; i < count; ++i)
        rows << VariantList{QStringLiteral("A%1").arg(i + 1, 3, 10, QLatin1Char('0')),
                            QString::fromLatin1(names[i % 8]), i * 10, 1.5 * i};
    return rows;
}

struct StockServer {
    std::shared_ptr<MemoryProvider> provider = std::make_shared<MemoryProvider>();
    explicit StockServer(int rows = 8) { provider->addTable("pvdStock", stockFields(), stockRows(rows)); }
    // Returns a reference into the provider's table, so edits land on the server and show once the
    // dataset reopens.
    QList<VariantList>& rows() { return provider->table("pvdStock").rows; }
};

inline void connectStock(ClientDataSet& ds, StockServer& server, int packetRecords = -1)
{
    ds.setObjectName("cdsStock");
    ds.setAppServer(server.provider);
    ds.setProviderName("pvdStock");
    // The default -1 is used where tests want the whole query at once; a positive count such as 3
    // makes the dataset fetch that many rows per packet.
    ds.setPacketRecords(packetRecords);
}

// Records every dataset event by name, in order.
struct EventLog {
    QStringList events;
    void attach(ClientDataSet& ds)
    {
        for (const char* name :
             {"BeforeOpen", "AfterOpen", "BeforeClose", "AfterClose", "BeforeInsert", "AfterInsert", "BeforeEdit",
              "AfterEdit", "BeforePost", "AfterPost", "BeforeCancel", "AfterCancel", "BeforeDelete", "AfterDelete",
              "BeforeScroll", "AfterScroll", "OnNewRecord", "BeforeApplyUpdates", "AfterApplyUpdates"}) {
            QString event = QString::fromLatin1(name);
            // Each handler captures its own name by value and the log by pointer, so the log must
            // outlive any event the dataset can still fire.
            ds.setHandler(event, [this, event](ClientDataSet&) { events << event; });
        }
    }
    QString take()
    {
        QString joined = events.join(QLatin1Char(','));
        events.clear();
        return joined;
    }
};

inline QStringList column(ClientDataSet& ds, const QString& field)
{
    QStringList values;
    for (int row = 0; row < ds.rowCount(); ++row) {
        // The scope makes one row current only while it lasts, so column reads every row and the
        // cursor ends up back on its record, as the index tests rely on after reading a column
        // mid-edit.
        ClientDataSet::RowScope scope(ds, row);
        values << ds.fieldByName(field)->asString();
    }
    return values;
}

}  // namespace qxtest
