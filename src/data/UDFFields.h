#pragma once
// Computed user-defined fields. An administrator defines, per program,
// fields whose values the server computes from a formula; a formula may
// read other fields of the record (its related fields), named as
// "TABLE.FIELD" followed by one closing character ("KPVMB.MB006_"). These
// classes hold the definitions as the screen uses them: each related name
// with the field of the main dataset it resolves to (none for another
// table's) and, while the screen listens to that field, the field's own
// change handler.

#include "platform/core/Variant.h"
#include "platform/dataset/Field.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct TUDFRelatedField {
    qx::Field::NotifyEvent savedChange;  // the field's own change handler while hooked
    QPointer<qx::Field> field;           // none when the name does not resolve
    QString name;                        // as the definition writes it
};

// The items of a definitions collection, in their order.
template <class Item>
class TUDFCollection {
public:
    int Count() const { return int(m_items.size()); }
    bool IsEmpty() const { return m_items.isEmpty(); }
    Item& Items(int Index) { return m_items[Index]; }
    const Item& Items(int Index) const { return m_items[Index]; }

    typename QList<Item>::iterator begin() { return m_items.begin(); }
    typename QList<Item>::iterator end() { return m_items.end(); }
    typename QList<Item>::const_iterator begin() const { return m_items.begin(); }
    typename QList<Item>::const_iterator end() const { return m_items.end(); }

protected:
    QList<Item> m_items;
};

class TUDFRelatedFields : public TUDFCollection<TUDFRelatedField> {
public:
    TUDFRelatedField& Add(const QString& Name, qx::Field* Field);
    // The first item whose field is Field; none for a null Field.
    const TUDFRelatedField* FindByField(const qx::Field* Field) const;
};

struct TUDFField {
    QString fieldName;  // the field of the main dataset that receives the value
    QString formula;    // evaluated by the server
    TUDFRelatedFields relatedFields;
};

class TUDFFields : public TUDFCollection<TUDFField> {
public:
    TUDFField& Add(const QString& FieldName, const QString& Formula);
    // The definitions that read Field, in definition order.
    TUDFFields RelatedTo(const qx::Field* Field) const;
};

// Builds the definitions from the rows of the definitions query (target
// field, formula, ";"-separated related names); Resolve gives the field a
// related name stands for, or none. A row without target field (a header
// without lines) defines nothing.
TUDFFields UDFFieldsFromRows(const QList<QStringList>& Rows, const std::function<qx::Field*(const QString&)>& Resolve);

// The values a formula is evaluated with, as texts in related-field order:
// a resolved field's current text, else the value of its name in Values
// (name=value lines), else empty.
QStringList UDFRelatedValues(const TUDFField& Definition, const QStringList& Values = {});

// The parameters of the server function "QueryUDFData".
qx::Variant UDFRequest(const QString& Formula, const QString& Database, const QStringList& RelatedValues);

// The value the server computed: the first cell of the answer's first
// row; none when the answer holds no row.
std::optional<qx::Variant> UDFAnswerValue(const qx::Variant& Answer);
