/*
 * Keeps a dataset's ordered field list and its lower-cased name index in step as fields are
 * appended, removed or moved.
 */
#include "platform/dataset/Fields.h"

#include "platform/dataset/Field.h"

namespace qx {

void Fields::append(Field* field)
{
    m_list.append(field);
    m_byName.insert(field->fieldName().toLower(), field);
}

void Fields::remove(Field* field)
{
    m_list.removeOne(field);
    m_byName.remove(field->fieldName().toLower());
}

void Fields::move(Field* field, int to)
{
    int from = indexOf(field);
    if (from < 0) return;
    // An out-of-range target lands at an end: among 4 fields, 9 becomes 3 and -2 becomes 0.
    to = std::clamp(to, 0, count() - 1);
    if (from != to) m_list.move(from, to);
}

}  // namespace qx
