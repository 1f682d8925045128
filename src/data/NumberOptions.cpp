/*
 * Reads the four numeric display options from the settings XML with pugixml. ParseNumberOptions
 * delegates to ReadNumberOptions and turns any read failure into the all-on defaults.
 */
#include "data/NumberOptions.h"

#include <pugixml.hpp>

namespace {

bool optionOf(const pugi::xml_node& root, const char* name)
{
    const pugi::xml_node node = root.child(name);
    // A missing element keeps the option on. An element whose trimmed text is anything but True,
    // in any case, turns the option off, and an empty element counts as such.
    if (!node || node.type() != pugi::node_element) return true;
    return QString::fromUtf8(node.child_value()).trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

}  // namespace

NumberOptions ParseNumberOptions(const QString& xml)
{
    return ReadNumberOptions(xml).value_or(NumberOptions{});
}

std::optional<NumberOptions> ReadNumberOptions(const QString& xml, QString* problem)
{
    if (xml.trimmed().isEmpty()) return NumberOptions{};
    pugi::xml_document document;
    const QByteArray bytes = xml.toUtf8();
    const pugi::xml_parse_result parsed =
        document.load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default, pugi::encoding_utf8);
    const pugi::xml_node root = document.document_element();
    // Well-formed text without a root element also fails and is reported as "no document element";
    // pugixml's own description covers parse errors.
    if (!parsed || !root) {
        if (problem) *problem = QString::fromUtf8(parsed ? "no document element" : parsed.description());
        return std::nullopt;
    }
    NumberOptions options;
    options.quantityAutoZero = optionOf(root, "QuantityFieldAutoZero");
    options.quantityThousand = optionOf(root, "QuantityFieldThousand");
    options.moneyAutoZero = optionOf(root, "MoneyFieldAutoZero");
    options.moneyThousand = optionOf(root, "MoneyFieldThousand");
    return options;
}
