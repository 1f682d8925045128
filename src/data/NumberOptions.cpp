#include "data/NumberOptions.h"

#include <pugixml.hpp>

namespace {

bool optionOf(const pugi::xml_node& root, const char* name)
{
    const pugi::xml_node node = root.child(name);
    if (!node || node.type() != pugi::node_element) return true;
    return QString::fromUtf8(node.child_value()).trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

}  // namespace

NumberOptions ParseNumberOptions(const QString& xml)
{
    pugi::xml_document document;
    const QByteArray bytes = xml.toUtf8();
    if (!document.load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default, pugi::encoding_utf8))
        return {};
    const pugi::xml_node root = document.document_element();
    if (!root) return {};
    NumberOptions options;
    options.quantityAutoZero = optionOf(root, "QuantityFieldAutoZero");
    options.quantityThousand = optionOf(root, "QuantityFieldThousand");
    options.moneyAutoZero = optionOf(root, "MoneyFieldAutoZero");
    options.moneyThousand = optionOf(root, "MoneyFieldThousand");
    return options;
}
