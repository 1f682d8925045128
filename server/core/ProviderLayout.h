#pragma once
// What one provider reads and writes: the table, the columns it delivers,
// read-only fields computed by the server (names of looked-up codes, colour
// instructions), the scope that confines it to the login's own rows, and its
// key.

#include "core/AmountRights.h"
#include "core/RecordRights.h"
#include "platform/wire/DataPacket.h"
#include "schema/SchemaModel.h"

#include <QVariantList>

#include <memory>

namespace qx::server {

struct HistoryContext;

// A read-only field computed by an SQL expression over the provider's table.
struct ComputedField {
    QString name;
    ColumnKind kind = ColumnKind::Text;
    int size = 0;
    QString sql;  // an expression; parameters as "?"
    QVariantList params;
    // A LEFT JOIN the expression reads (no parameters), that finds at most
    // one row for each row of the provider's table; empty: none.
    QString join;
    bool operator==(const ComputedField&) const = default;
};

// A column every row of the provider must hold a given value in (the login's
// company, the scheme owner ...).
struct ScopeValue {
    QString column;
    QString value;
};

struct ProviderLayout {
    QString name;
    const TableDef* table = nullptr;
    QList<int> columns;  // indexes into table->columns, in packet order
    QList<ComputedField> computed;
    QList<ScopeValue> scope;
    QStringList keyColumns;  // identify a row within the scope; the default order
    bool updatable = false;
    // Columns the server writes whatever the client sends: the audit columns
    // of an added record (creator, group, date) and of a changed one.
    QList<ScopeValue> stampedOnInsert;
    QList<ScopeValue> stampedOnChange;
    // The login's rights over the records; none: the rows are the user's own.
    std::shared_ptr<const RecordRights> rights;
    // The fields of the amount groups the login may not write; none: all.
    std::shared_ptr<const AmountRights> amountRights;
    // A deleted record takes its ATTACH rows with it, in the same
    // transaction: those of this program (empty: none) whose KeyValues are
    // the record's values of these columns joined by "||".
    QString attachmentParent;
    QStringList attachmentKeyColumns;
    // Who applies: every applied record then leaves a version in the change
    // history (RecordHistory.h). None: no history is kept.
    std::shared_ptr<const HistoryContext> history;

    QList<FieldDef> fieldDefs() const;
    // "T"."C" = ? AND ... for the scope; params receives the values.
    QString scopeCondition(QVariantList& params) const;
    QString qualifiedColumn(const QString& column) const;
    // The same, appended without temporaries: a wide table's select list is
    // built for every packet.
    void appendQualifiedColumn(QString& out, const QString& column) const;
    const ScopeValue* scopeFor(const QString& column) const;
    bool isStamped(const QString& column) const;
};

// A layout of every column of a table, keyed by its primary key without the
// company column, confined to the company for company data.
ProviderLayout tableLayout(const QString& providerName, const TableDef& table, const QString& company);

// The name of a coded value looked up in another company table, whose key
// is the company and codeColumn: lookupTable.valueColumn of the row whose
// codeColumn is table.sourceColumn, NULL when there is none. A join by that
// key, under the field's name as alias: the engine keeps one cursor on the
// looked-up table for the whole query instead of running a subquery for
// every row.
ComputedField lookupField(const QString& name, int size, const TableDef& table, const QString& sourceColumn,
                          const QString& lookupTable, const QString& codeColumn, const QString& valueColumn);

}  // namespace qx::server
