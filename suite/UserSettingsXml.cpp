/*
 * Reads, merges and edits the XML of a user's setting groups with pugixml, using UTF-8 both ways.
 * Every public function parses its input with parse and works on the document's root element,
 * which rootOf creates under the group's name when it is missing. The result is written back with
 * toText in raw form and without a declaration. Errors are raised as std::runtime_error.
 */
#include "suite/UserSettingsXml.h"

#include <QStringList>

#include <pugixml.hpp>

#include <sstream>
#include <stdexcept>

namespace qx::suite {

namespace {

pugi::xml_document parse(const QString& text)
{
    pugi::xml_document doc;
    // A blank text gives a document without a root element rather than an error.
    if (text.trimmed().isEmpty()) return doc;
    const QByteArray utf8 = text.toUtf8();
    const pugi::xml_parse_result result =
        doc.load_buffer(utf8.constData(), size_t(utf8.size()), pugi::parse_default, pugi::encoding_utf8);
    if (!result) throw std::runtime_error(std::string("The settings are not XML: ") + result.description());
    return doc;
}

QString toText(const pugi::xml_document& doc)
{
    std::ostringstream out;
    // Raw output adds no indentation or line breaks around the elements.
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return QString::fromStdString(out.str());
}

pugi::xml_node rootOf(pugi::xml_document& doc, const QString& group)
{
    pugi::xml_node root = doc.document_element();
    // An existing root is used whatever its name; the group only names a root created here.
    if (!root) root = doc.append_child(group.toUtf8().constData());
    return root;
}

bool isElementName(const QString& name)
{
    // Unlike isPlainIdentifier, this accepts non-ASCII letters and digits as well as "-" and ".",
    // and has no length limit.
    if (name.isEmpty() || !(name.at(0).isLetter() || name.at(0) == u'_')) return false;
    for (QChar c : name)
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.')) return false;
    return true;
}

}  // namespace

QString storedProgram(const QString& program)
{
    const QString p = program.trimmed();
    // "", "  " and "*****" all give "*"; " ab01 " gives "AB01".
    if (p.isEmpty() || p.count(u'*') == p.size()) return QString::fromLatin1(kEveryProgram);
    return p.toUpper();
}

SettingPath parseSettingPath(const QString& path)
{
    SettingPath result;
    const QString p = path.trimmed();
    if (p == QLatin1String(".")) {
        result.valid = true;
        return result;
    }
    const QStringList parts = p.split(u'/');
    // "Input/Key" is valid, while "Key", "A/B/C" and "A//B" are not; a part with a blank inside
    // fails isElementName.
    if (parts.size() == 2 && isElementName(parts[0]) && isElementName(parts[1])) {
        result.group = parts[0];
        result.key = parts[1];
        result.valid = true;
    }
    return result;
}

QString mergeSettings(const QString& general, const QString& specific, const QString& group)
{
    // Even a single non-empty document is parsed and written again, so a text that is not XML
    // raises here too. When both texts are blank the result is a null QString.
    if (specific.trimmed().isEmpty()) return general.trimmed().isEmpty() ? QString() : toText(parse(general));
    // The specific document is taken as it is, root name included; group is not used here.
    if (general.trimmed().isEmpty()) return toText(parse(specific));
    pugi::xml_document merged = parse(general);
    const pugi::xml_document own = parse(specific);
    pugi::xml_node root = rootOf(merged, group);
    for (pugi::xml_node child : own.document_element().children()) {
        if (child.type() != pugi::node_element) continue;
        pugi::xml_node existing = root.child(child.name());
        // Only the first same-named child is removed, and the copy goes to the end, so an
        // overridden key moves behind the general ones.
        if (existing) root.remove_child(existing);
        root.append_copy(child);
    }
    // Attributes of the specific root overwrite those of the merged root or are added to it.
    for (pugi::xml_attribute a : own.document_element().attributes()) {
        pugi::xml_attribute mine = root.attribute(a.name());
        if (!mine) mine = root.append_attribute(a.name());
        mine.set_value(a.value());
    }
    return toText(merged);
}

QString setSetting(const QString& document, const QString& group, const QString& key, const QString& value)
{
    if (!isElementName(group) || !isElementName(key))
        throw std::runtime_error("A setting needs a group and a key that are XML names");
    pugi::xml_document doc = parse(document);
    pugi::xml_node root = rootOf(doc, group);
    const QByteArray keyName = key.toUtf8();
    pugi::xml_node node = root.child(keyName.constData());
    if (!node) node = root.append_child(keyName.constData());
    // Sets the text of the first element with the key's name, which was created just above if
    // missing.
    node.text().set(value.toUtf8().constData());
    return toText(doc);
}

QString groupOfDocument(const QString& document)
{
    const pugi::xml_document doc = parse(document);
    const pugi::xml_node root = doc.document_element();
    // A blank document gives no root and so raises here.
    if (!root) throw std::runtime_error("The settings document has no root element");
    return QString::fromUtf8(root.name());
}

}  // namespace qx::suite
