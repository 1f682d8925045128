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

class TUDFRelatedFields {
public:
    TUDFRelatedField& Add(const QString& Name, qx::Field* Field);
    int Count() const { return int(m_items.size()); }
    TUDFRelatedField& Items(int Index) { return m_items[Index]; }
    const TUDFRelatedField& Items(int Index) const { return m_items[Index]; }
    // The first item whose field is Field; none for a null Field.
    const TUDFRelatedField* FindByField(const qx::Field* Field) const;

    QList<TUDFRelatedField>::iterator begin() { return m_items.begin(); }
    QList<TUDFRelatedField>::iterator end() { return m_items.end(); }
    QList<TUDFRelatedField>::const_iterator begin() const { return m_items.begin(); }
    QList<TUDFRelatedField>::const_iterator end() const { return m_items.end(); }

private:
    QList<TUDFRelatedField> m_items;
};

struct TUDFField {
    QString fieldName;  // the field of the main dataset that receives the value
    QString formula;    // evaluated by the server
    TUDFRelatedFields relatedFields;
};

class TUDFFields {
public:
    TUDFField& Add(const QString& FieldName, const QString& Formula);
    int Count() const { return int(m_items.size()); }
    bool IsEmpty() const { return m_items.isEmpty(); }
    TUDFField& Items(int Index) { return m_items[Index]; }
    const TUDFField& Items(int Index) const { return m_items[Index]; }
    // The definitions that read Field, in definition order.
    TUDFFields RelatedTo(const qx::Field* Field) const;

    QList<TUDFField>::iterator begin() { return m_items.begin(); }
    QList<TUDFField>::iterator end() { return m_items.end(); }
    QList<TUDFField>::const_iterator begin() const { return m_items.begin(); }
    QList<TUDFField>::const_iterator end() const { return m_items.end(); }

private:
    QList<TUDFField> m_items;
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
