/*
 * Reads one section of the colour-manager XML into components with their conditions, and finds a
 * component by its control and column names. Only components whose enable attribute is "Y" are
 * read.
 */
#include "display/ColorConditions.h"

#include <pugixml.hpp>

#include <stdexcept>

namespace {

QString Attribute(const pugi::xml_node& node, const char* name)
{
    return QString::fromUtf8(node.attribute(name).value());
}

}  // namespace

void TColorCondition::Assign(const TColorCondition& other)
{
    value = other.value;
    colorx = other.colorx;
    bkcolor = other.bkcolor;
    msg = other.msg;
    enabled = other.enabled;
}

TColorComponents TColorComponents::CreateFromXml(const QString& section, const QString& xml)
{
    pugi::xml_document document;
    const QByteArray bytes = xml.toUtf8();
    // Only a text that fails to parse raises; a valid document without the section yields an empty
    // list.
    if (!document.load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default, pugi::encoding_utf8))
        throw std::runtime_error(kColorXmlError);
    TColorComponents components;
    // For section "head" the path is //colormanager/head/component[@enable="Y"].
    const QString path = QStringLiteral("//colormanager/%1/component[@enable=\"Y\"]").arg(section);
    pugi::xpath_node_set found;
    try {
        found = document.select_nodes(path.toUtf8().constData());
    } catch (const pugi::xpath_exception&) {
        // A section name that is no XPath step selects nothing.
        return components;
    }
    for (const pugi::xpath_node& node : found) {
        TColorComponent item;
        item.name = Attribute(node.node(), "name");
        item.component = item.name;
        // A body entry other than the detail grid names one of its columns.
        if (section == QLatin1String("body") && item.name != QLatin1String(kDetailGrid)) {
            // For example, a body entry named MB003 gets the detail grid as component and MB003 as
            // column.
            item.component = QString::fromLatin1(kDetailGrid);
            item.column = item.name;
        }
        for (const pugi::xml_node& condition : node.node().children("condition"))
            item.conditions << TColorCondition{Attribute(condition, "value"), Attribute(condition, "colorx"),
                                               Attribute(condition, "bkcolor"), QString(), Attribute(condition, "msg")};
        components.m_items << item;
    }
    return components;
}

TColorComponent* TColorComponents::FindByComponent(const QString& name, const QString& column)
{
    // Head entries keep an empty column, so they are found with an empty column argument. The
    // pointer stays valid until the list changes.
    for (TColorComponent& item : m_items)
        if (item.component == name && item.column == column) return &item;
    return nullptr;
}

TColorComponent* TColorComponents::FindColumn(const QString& column)
{
    for (TColorComponent& item : m_items)
        if (item.column == column) return &item;
    return nullptr;
}
