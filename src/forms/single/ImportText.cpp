/*
 * Reads the import XML with pugixml into field lists and records. The text is converted to UTF-8
 * and parsed, and the first dataimport element is found. The "|"-separated headfields and
 * bodyfields are read, then each element child becomes a record: its head/row gives the head
 * values, and each element under body gives one body row. Every error throws before any result is
 * returned.
 */
#include "forms/single/ImportText.h"

#include <pugixml.hpp>

namespace {

QString fromUtf8(const char* text)
{
    return QString::fromUtf8(text);
}

// The names of a "|"-separated list, blanks trimmed, empty names dropped.
QStringList fieldList(const pugi::xml_node& node, const char* attribute)
{
    QStringList names;
    // Example: "A| |B" yields A and B. A missing attribute gives an empty value and so an empty
    // list.
    for (const QString& name : fromUtf8(node.attribute(attribute).value()).split(u'|')) {
        const QString trimmed = name.trimmed();
        if (!trimmed.isEmpty()) names.append(trimmed);
    }
    return names;
}

// The values of the listed fields that the row carries; a field the row has
// no attribute for is left out so that the record keeps its own value.
ImportRow readRow(const pugi::xml_node& row, const QStringList& fields)
{
    ImportRow values;
    for (const QString& field : fields) {
        const pugi::xml_attribute attribute = row.attribute(field.toUtf8().constData());
        // An attribute that is present but empty is still kept, with an empty text.
        if (attribute) values.append({field, fromUtf8(attribute.value())});
    }
    return values;
}

}  // namespace

// False when there are no records, or when every record's body is empty.
bool ImportText::hasBodyRows() const
{
    for (const ImportRecord& record : records)
        if (!record.body.isEmpty()) return true;
    return false;
}

ImportTextError::ImportTextError(const QString& message) : std::runtime_error(message.toStdString()) {}

QString ImportTextError::message() const
{
    return QString::fromStdString(what());
}

ImportText ParseImportText(const QString& xml)
{
    pugi::xml_document document;
    const QByteArray bytes = xml.toUtf8();
    const pugi::xml_parse_result parsed =
        document.load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed)
        throw ImportTextError(QStringLiteral("The import text is not valid XML (%1 at character %2).")
                                  .arg(fromUtf8(parsed.description()))
                                  .arg(parsed.offset + 1));

    // The path "//dataimport" takes the first such element at any depth, not only the document
    // root.
    const pugi::xml_node root = document.select_node("//dataimport").node();
    if (!root) throw ImportTextError(QStringLiteral("The import text has no dataimport element."));

    ImportText text;
    text.headFields = fieldList(root, "headfields");
    text.bodyFields = fieldList(root, "bodyfields");
    // Only element children are counted, so text and comments do not shift the one-based record
    // number in messages.
    int number = 0;
    for (const pugi::xml_node& child : root.children()) {
        if (child.type() != pugi::node_element) continue;
        ++number;
        // A missing head gives a null node, and child on a null node gives another, so one check
        // covers both levels.
        const pugi::xml_node head = child.child("head").child("row");
        if (!head)
            throw ImportTextError(QStringLiteral("Record %1 of the import text has no head/row element.").arg(number));
        ImportRecord record;
        record.head = readRow(head, text.headFields);
        // A record without a body element gets no body rows; that is not an error.
        for (const pugi::xml_node& row : child.child("body").children())
            if (row.type() == pugi::node_element) record.body.append(readRow(row, text.bodyFields));
        text.records.append(record);
    }
    return text;
}
