/*
 * Holds one screen's settings document in pugixml and applies it to forms, data-aware combo boxes
 * and grid fields. load parses a text into a fresh document and keeps handles to its root and its
 * Components element, and the finders locate elements by XPath relative to such handles. The Apply
 * methods walk the Components children or a section's Field elements, passing each setting's text
 * through an optional converter into ApplyComponentSetting. That function first writes the value
 * to a published property of the same name, typed by the property, then handles the names with a
 * meaning of their own, such as moving a control or filling combo items.
 */
#include "settings/MT_Doc.h"

#include "platform/core/Component.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBComboBox.h"

#include <QMetaProperty>
#include <QObject>
#include <QRegularExpression>
#include <QTabWidget>
#include <QWidget>

#include <QStringList>

#include <stdexcept>

namespace {

// An XPath string literal for any text: quotes of one kind are enclosed
// in the other, and a text holding both is joined with concat().
QString xpathLiteral(const QString& text)
{
    if (!text.contains(QLatin1Char('\''))) return QLatin1Char('\'') + text + QLatin1Char('\'');
    if (!text.contains(QLatin1Char('"'))) return QLatin1Char('"') + text + QLatin1Char('"');
    // Holding both kinds: the text is split at each single quote and the pieces are rejoined
    // around a double-quoted single quote, e.g. a'b"c gives concat('a', "'", 'b"c').
    QStringList parts;
    for (const QString& piece : text.split(QLatin1Char('\''))) parts << QLatin1Char('\'') + piece + QLatin1Char('\'');
    return QStringLiteral("concat(") + parts.join(QStringLiteral(", \"'\", ")) + QLatin1Char(')');
}

QString nodeText(pugi::xml_node node)
{
    // A null node gives a null string; otherwise the text of the node's first text child, so an
    // element with no text gives an empty string.
    return node ? QString::fromUtf8(node.child_value()) : QString();
}

}  // namespace

const QString& TMT_Doc::EmptyDocumentText()
{
    static const QString text = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"GB2312\"?><!-- TessarERP用户设置 -->"
        "<MT_User CompanyID=\"\" ProgID=\"\"><Components /></MT_User>");
    return text;
}

TMT_Doc::TMT_Doc()
{
    // Starting from the empty document means Root and Components are valid before any settings
    // arrive.
    load(EmptyDocumentText());
}

TMT_Doc::TMT_Doc(const QString& xmlText)
{
    // The empty document goes in first; a text that cannot be parsed then makes load throw out of
    // the constructor.
    load(EmptyDocumentText());
    load(xmlText);
}

void TMT_Doc::load(const QString& xmlText)
{
    // Parsed into a local document first, so a text that fails leaves the current document and its
    // handles untouched.
    pugi::xml_document parsed;
    const QByteArray utf8 = xmlText.toUtf8();
    // The text is already decoded; its declared encoding no longer applies.
    const pugi::xml_parse_result result =
        parsed.load_buffer(utf8.constData(), size_t(utf8.size()), pugi::parse_default, pugi::encoding_utf8);
    pugi::xml_node root = parsed.document_element();
    if (!result || !root)
        throw std::runtime_error(std::string("The settings document cannot be read: ") + result.description());
    // reset copies the parsed tree into m_document; the root and Components handles are then taken
    // from that copy, since nodes of the local document end with it.
    m_document.reset(parsed);
    m_root = m_document.document_element();
    m_components = FindChildElement(m_root, QStringLiteral("Components"));
    // A document without Components gets an empty one, so m_components is never null after a load
    // and the Apply loops need no check.
    if (!m_components) m_components = m_root.append_child("Components");
}

pugi::xml_node FindChildElement(pugi::xml_node parent, const QString& name, const QString& id)
{
    if (!parent) return {};
    QString query = name;
    // Only a null id leaves out the ID test; an empty but non-null id asks for ID=''. The name
    // goes in as written, so it may be any XPath step, such as * for any element.
    if (!id.isNull()) query += QStringLiteral("[@ID=") + xpathLiteral(id) + QLatin1Char(']');
    // select_node gives the first match in document order, or a null node when nothing matches.
    return parent.select_node(query.toUtf8().constData()).node();
}

QString TMT_Doc::ComponentSetting(const QString& componentID, const QString& name) const
{
    // Any element under Components whose ID matches, whatever its tag; a missing component gives a
    // null node, which FindChildElement and nodeText turn into an empty result.
    const pugi::xml_node component = FindChildElement(m_components, QStringLiteral("*"), componentID);
    return nodeText(FindChildElement(component, name));
}

QString TMT_Doc::FieldSetting(const QString& section, const QString& fieldID, const QString& name) const
{
    const pugi::xml_node field = FindChildElement(FindChildElement(m_root, section), QStringLiteral("Field"), fieldID);
    return nodeText(FindChildElement(field, name));
}

QString TMT_Doc::SelectIDs(const QString& query) const
{
    QStringList ids;
    // The query runs relative to the root element; IDs shorter than five characters come back
    // whole, e.g. an ID Field00123 gives 00123.
    for (const pugi::xpath_node& found : m_root.select_nodes(query.toUtf8().constData()))
        ids << QString::fromUtf8(found.node().attribute("ID").value()).right(5);
    return ids.join(QLatin1Char(','));
}

namespace {

// "N", "FALSE", "0" (any case) are off; everything else, empty included, is on.
int switchValue(const QString& value)
{
    const QString upper = value.toUpper();
    return !upper.isEmpty() && QStringLiteral("N||FALSE||0").contains(upper) ? 0 : 1;
}

void setByKind(QObject* component, const QString& name, const QString& value)
{
    // Names that are no published property, or are read-only, are ignored here, so the special
    // names still reach ApplyComponentSetting's own handling.
    const QMetaProperty property = qx::publishedProperty(component, name);
    if (!property.isValid() || !property.isWritable()) return;
    // Enumerations get the integer 0 or 1 and booleans false or true, both from switchValue.
    if (property.isEnumType() || property.metaType().id() == QMetaType::Bool) {
        const int on = switchValue(value);
        qx::setProperty(component, name, property.isEnumType() ? QVariant(on) : QVariant(on != 0));
        return;
    }
    switch (property.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong: {
        bool ok = false;
        // Surrounding blanks are allowed: " 42 " sets 42, while "4x" raises out of
        // ApplyComponentSetting and the Apply method calling it.
        const qlonglong number = value.trimmed().toLongLong(&ok);
        if (!ok) throw std::invalid_argument(("'" + value + "' is not a valid integer value").toStdString());
        qx::setProperty(component, name, QVariant(number));
        return;
    }
    case QMetaType::QString:
    case QMetaType::QChar: qx::setProperty(component, name, QVariant(value)); return;
    // Properties of any other type are left unchanged.
    default: return;
    }
}

// Moves a control onto another parent, keeping its place and whether it shows
// (a widget given a new parent is hidden until shown again).
void moveOnto(QWidget* control, QWidget* parent)
{
    // No parent found, the control itself, or its current parent: nothing to do.
    if (!parent || parent == control || control->parentWidget() == parent) return;
    const bool shown = !control->isHidden();
    // setParent hides the widget; it is shown again only when it was not hidden before the move.
    control->setParent(parent);
    control->setVisible(shown);
}

QString pageCaption(const QTabWidget& pages, int index)
{
    QWidget* page = pages.widget(index);
    // A page with a Caption property is named by it, otherwise by its tab text.
    return qx::hasProperty(page, QStringLiteral("Caption"))
               ? qx::getProperty(page, QStringLiteral("Caption")).toString()
               : pages.tabText(index);
}

// "单头"/"Header" moves the control onto the owner's "pnlHead", "单尾"/"Tail"
// onto "pnlFoot"; any other value onto each page of the owner's "pgHead"
// whose name or caption it equals.
void applyParent(QObject* component, const QString& value, const std::function<QString(const QString&)>& toInterface)
{
    auto* control = qobject_cast<QWidget*>(component);
    QObject* owner = qx::ownerOf(component);
    if (!control || !owner) return;
    // The design-time words pass through the same converter as the value, so a converted value
    // still matches them.
    const auto converted = [&](const QString& word) { return toInterface ? toInterface(word) : word; };
    const auto ownedWidget = [owner](const char* name) {
        return qobject_cast<QWidget*>(qx::findComponent(owner, QString::fromLatin1(name)));
    };
    if (value == converted(QStringLiteral("单头")) || value == QLatin1String("Header")) {
        moveOnto(control, ownedWidget("pnlHead"));
    } else if (value == converted(QStringLiteral("单尾")) || value == QLatin1String("Tail")) {
        moveOnto(control, ownedWidget("pnlFoot"));
    } else if (auto* pages = qobject_cast<QTabWidget*>(ownedWidget("pgHead"))) {
        // Every matching page takes the control in turn, so with several matches the last one
        // keeps it.
        for (int i = 0; i < pages->count(); ++i)
            if (pages->widget(i)->objectName() == value || pageCaption(*pages, i) == value)
                moveOnto(control, pages->widget(i));
    }
}

// A user-defined-field combo box takes its items from the setting: a CR LF
// inside the value joins its two sides into one item (shown text, tab,
// stored value); any other line break starts a new item.
void applyItems(QObject* component, const QString& value)
{
    auto* combo = qobject_cast<qx::DBComboBox*>(component);
    // Only combo boxes whose object name contains UDF take items from the setting.
    if (!combo || !combo->objectName().contains(QLatin1String("UDF"))) return;
    QString text = value;
    text.replace(QLatin1String("\r\n"), QLatin1String("\t"));
    // E.g. Open CR LF O LF Closed CR LF C LF has become Open tab O LF Closed tab C LF and splits
    // into Open tab O, Closed tab C and a final empty piece.
    QStringList items = text.split(QRegularExpression(QStringLiteral("[\r\n]")));
    if (!items.isEmpty() && items.last().isEmpty()) items.removeLast();  // a closing line break adds no item
    combo->SetItems(items);
}

}  // namespace

void ApplyComponentSetting(QObject* component, const QString& name, const QString& value,
                           const std::function<QString(const QString&)>& toInterface)
{
    // The plain property write comes first, so a special name that is also a writable property is
    // both written and handled below.
    setByKind(component, name, value);
    if (name == QLatin1String("Parent")) {
        applyParent(component, value, toInterface);
    } else if (name == QLatin1String("Items")) {
        applyItems(component, value);
    } else if (name == QLatin1String("DCVisible")) {
        const bool tabSheet = qx::hasProperty(component, QStringLiteral("TabVisible"));
        // DCVisible is passed on as 1 or 0 so the target property reads it through switchValue the
        // same way; a component with a TabVisible property is shown or hidden by that instead of
        // Visible.
        setByKind(component, tabSheet ? QStringLiteral("TabVisible") : QStringLiteral("Visible"),
                  switchValue(value) ? QStringLiteral("1") : QStringLiteral("0"));
    } else if (name == QLatin1String("DisplayLabel")) {
        // DisplayLabel sets Caption as text, in addition to any DisplayLabel property written
        // above.
        qx::setProperty(component, QStringLiteral("Caption"), QVariant(value));
    }
}

void TMT_Doc::ApplyToForm(QObject* form, const std::function<QString(const QString&)>& toInterface) const
{
    // Element tags are not read; only the ID attribute picks the target.
    for (pugi::xml_node element : m_components.children()) {
        if (element.type() != pugi::node_element) continue;
        const QString id = QString::fromUtf8(element.attribute("ID").value());
        // An ID equal to the form's own object name addresses the form itself.
        QObject* target = id == form->objectName() ? form : qx::findComponent(form, id);
        if (!target) continue;
        for (pugi::xml_node setting : element.children()) {
            if (setting.type() != pugi::node_element) continue;
            QString value = nodeText(setting);
            // Values are converted before being applied; the converter is also handed on for the
            // Parent words.
            if (toInterface) value = toInterface(value);
            ApplyComponentSetting(target, QString::fromUtf8(setting.name()), value, toInterface);
        }
    }
}

void TMT_Doc::ApplyDefaults(QObject* owner, const qx::ClientDataSet* onlyDataSet) const
{
    for (pugi::xml_node element : m_components.children()) {
        if (element.type() != pugi::node_element) continue;
        auto* combo =
            qobject_cast<qx::DBComboBox*>(qx::findComponent(owner, QString::fromUtf8(element.attribute("ID").value())));
        qx::Field* field = combo ? combo->GetField() : nullptr;
        // Only combos bound to a field of an open data set qualify; elements naming no such combo
        // are skipped.
        if (!field || !field->dataSet() || !field->dataSet()->isActive()) continue;
        if (onlyDataSet && field->dataSet() != onlyDataSet) continue;
        for (pugi::xml_node setting : element.children()) {
            if (setting.type() != pugi::node_element) continue;
            // Any case of DEFAULTTEXT is taken; several such children are written in turn, so the
            // last one stays.
            if (QString::fromUtf8(setting.name()).compare(QLatin1String("DEFAULTTEXT"), Qt::CaseInsensitive) != 0)
                continue;
            try {
                // A thrown error drops this value only; the other defaults are still applied.
                qx::setValueLiftingReadOnly(*field, qx::Variant(nodeText(setting)));
            } catch (const std::exception&) {
                // A default the field no longer takes must not stop the new record.
            }
        }
    }
}

void TMT_Doc::ApplyToGrid(const TMT_GridSource& grid, const QString& section,
                          const std::function<QString(const QString&)>& toInterface) const
{
    const pugi::xml_node sectionNode = FindChildElement(m_root, section);
    qx::ClientDataSet* dataSet = grid.GridDataSet();
    if (!sectionNode || !dataSet) return;
    QList<QPair<QString, qx::Field*>> ordered;
    const QList<qx::Field*> fields = dataSet->fields();  // a copy: Index changes reorder the list
    for (qx::Field* field : fields) {
        // Memo fields take no settings.
        if (field->dataType() == qx::FieldType::Memo) continue;
        const pugi::xml_node fieldNode = FindChildElement(sectionNode, QStringLiteral("Field"), field->fieldName());
        if (!fieldNode) continue;
        for (pugi::xml_node setting : fieldNode.children()) {
            if (setting.type() != pugi::node_element) continue;
            const QString name = QString::fromUtf8(setting.name());
            if (name == QLatin1String("Index")) continue;  // ordered below, all together
            QString value = nodeText(setting);
            if (toInterface) value = toInterface(value);
            // Each field's settings other than Index are applied as they come.
            ApplyComponentSetting(field, name, value);
        }
        const pugi::xml_node index = FindChildElement(fieldNode, QStringLiteral("Index"));
        // Only the Index text is collected here; ordering waits until every field has its other
        // settings.
        if (index) ordered.append({nodeText(index), field});
    }
    // Sorted as text, so "10" comes before "9"; stable_sort keeps data-set order for equal values.
    // Each setIndex then moves its field in turn, so values 1, 2, 10 are set in the order 1, 10, 2
    // and a later call can shift fields placed earlier.
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [value, field] : ordered) {
        bool ok = false;
        const int position = value.trimmed().toInt(&ok);
        // An Index that is not a number is sorted but never applied.
        if (ok) field->setIndex(position);
    }
}
