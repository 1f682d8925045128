#pragma once
// The ordered field list of a dataset, found by name without regard to case.

#include <QHash>
#include <QList>
#include <QString>

namespace qx {

class Field;

class Fields {
public:
    int count() const { return int(m_list.size()); }
    bool isEmpty() const { return m_list.isEmpty(); }
    Field* at(int index) const { return m_list.at(index); }
    int indexOf(Field* field) const { return int(m_list.indexOf(field)); }
    Field* find(const QString& name) const { return m_byName.value(name.toLower()); }
    const QList<Field*>& list() const { return m_list; }

    void append(Field* field);
    void remove(Field* field);
    // Moves a field to position `to` (clamped to the list).
    void move(Field* field, int to);

private:
    QList<Field*> m_list;
    QHash<QString, Field*> m_byName;  // lower-case name
};

}  // namespace qx
