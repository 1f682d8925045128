#pragma once
// Which key fields the values of a QueryMaxSeq call stand for.
//
// The brokers send the table, the field to number and the current values of
// the record's key fields, without naming those fields. The values are read
// in the order of the table's key (the login's company left out):
//   - as many values as key fields: the record's whole key; the value of the
//     numbered field itself is not a condition and is dropped;
//   - fewer: the leading key fields other than the numbered one.
// A field text that lists several fields ("MA006,MA001") names the key
// fields itself, numbered field last, and then needs a value for each.

#include <QStringList>

namespace qx::suite {

struct SequenceKey {
    QString numbered;        // the field whose highest value is wanted
    QStringList conditions;  // key fields that must have...
    QStringList values;      // ...these values, in the same order
};

// Raises DispatchError when the texts do not fit together.
SequenceKey sequenceKey(const QString& fieldsText, const QStringList& tableKeyFields, const QStringList& values);
// The field names of a ","-separated text, each checked to be a plain name.
QStringList fieldNames(const QString& text);

}  // namespace qx::suite
