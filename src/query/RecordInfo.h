#pragma once
// The query grid's field catalogue: one entry per field the user may query
// in the grid, looked up by its display label.

#include "platform/wire/DataPacket.h"

#include <QList>
#include <QString>
#include <QStringList>

// Which fields the grid offers and how their values are written.
enum class TQueryTypeClass { Text, Numeric, NotOffered };

TQueryTypeClass QueryTypeClassOf(qx::FieldType type);

// Types whose free-text page values are written as numbers, unquoted. Large
// integers are quoted there, as the server has always received them.
bool IsUnquotedLineType(qx::FieldType type);

struct TRecordInfo {
    QString DisplayLabel;      // trimmed
    QString EditMask;          // the data module's date or year-month mask, else empty
    QStringList PickList;      // lines of shown text, TAB, stored value
    QString ColumnExpression;  // the text put into SQL
    TQueryTypeClass TypeClass = TQueryTypeClass::Text;
    bool IsCheckBox = false;
};

class TRecordInfoList {
public:
    // Adds the entry of field `fieldName`; the label is trimmed.
    void Add(const QString& fieldName, TRecordInfo info);
    void Clear() { m_entries.clear(); }
    int Count() const { return int(m_entries.size()); }

    // The first entry whose label equals `label` after upper-casing both;
    // nullptr when there is none.
    const TRecordInfo* FindByLabel(const QString& label) const;
    const QString* FieldNameOfLabel(const QString& label) const;

private:
    struct Entry {
        QString fieldName;
        TRecordInfo info;
    };
    const Entry* find(const QString& label) const;
    QList<Entry> m_entries;
};
