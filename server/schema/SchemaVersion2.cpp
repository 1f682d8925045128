// The second version of the server's tables: the master data that code
// entries, look-ups and the document viewer resolve against — customers,
// suppliers, items with their bar codes, and the register of documents kept
// for codes. All of them are company data.

#include "schema/Migrations.h"

namespace qx::server {

namespace {

ColumnDef text(const char* name, int size)
{
    return {name, ColumnKind::Text, size};
}

TableDef companyTable(const char* name, QList<ColumnDef> columns, const QString& keyColumn)
{
    TableDef t;
    t.name = QString::fromLatin1(name);
    t.columns = columns;
    t.columns << auditColumns();
    t.primaryKey = QStringList{QStringLiteral("COMPANY"), keyColumn};
    t.companyData = true;
    return t;
}

// COPMA customers and PURMA suppliers share one layout: a code, short and
// full name, and a quick-entry code that code entries accept in place of the
// code.
TableDef businessPartners(const char* name)
{
    const QString table = QString::fromLatin1(name);
    TableDef t = companyTable(name,
                              {text("MA001", 10),   // code
                               text("MA002", 20),   // short name
                               text("MA003", 72),   // full name
                               text("MA004", 10),   // quick-entry code
                               text("MA005", 4),    // currency
                               text("MA006", 30),   // contact
                               text("MA007", 20)},  // telephone
                              QStringLiteral("MA001"));
    t.indexes << IndexDef{table + QStringLiteral("_QUICK"), {"COMPANY", "MA004"}, false};
    return t;
}

// INVMB: items. MB028/MB029 name the item's document (drawing, data sheet)
// in the document store, empty when it has none.
TableDef items()
{
    TableDef t = companyTable("INVMB",
                              {text("MB001", 20),   // item code
                               text("MB002", 60),   // name
                               text("MB003", 60),   // model and size
                               text("MB004", 4),    // stock unit
                               text("MB013", 30),   // bar code printed on the item
                               text("MB028", 40),   // document
                               text("MB029", 10)},  // document revision
                              QStringLiteral("MB001"));
    t.indexes << IndexDef{"INVMB_BARCODE", {"COMPANY", "MB013"}, false};
    return t;
}

// INVMH: further bar codes of items (packaging units, supplier labels).
TableDef barCodes()
{
    TableDef t = companyTable("INVMH",
                              {text("MH001", 30),   // bar code
                               text("MH002", 20),   // item code
                               text("MH003", 4),    // unit of the labelled package
                               text("MH004", 60)},  // note
                              QStringLiteral("MH001"));
    t.indexes << IndexDef{"INVMH_ITEM", {"COMPANY", "MH002"}, false};
    return t;
}

// CMSMV: documents kept for codes other than items (a product family, a
// machine, a partner): the code, a title and the document with its revision.
TableDef codeDocuments()
{
    return companyTable("CMSMV",
                        {text("MV001", 20),   // code
                         text("MV002", 60),   // title
                         text("MV003", 40),   // document
                         text("MV004", 10)},  // document revision
                        QStringLiteral("MV001"));
}

}  // namespace

QList<SchemaStep> schemaVersion2Steps()
{
    QList<SchemaStep> steps;
    for (const TableDef& t :
         {businessPartners("COPMA"), businessPartners("PURMA"), items(), barCodes(), codeDocuments()}) {
        SchemaStep step;
        step.kind = SchemaStep::Kind::CreateTable;
        step.table = t;
        steps << step;
    }
    return steps;
}

}  // namespace qx::server
