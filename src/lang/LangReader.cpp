/*
 * Applies the elements of a parsed language package to a component and everything it owns. Read
 * walks the ownership tree: a form or data module first gets the document element, and then each
 * named, non-excluded component gets the element found by its name. For each application,
 * TReaderFactory picks a reader, and the reader passes every attribute either to OnLoadAttribute
 * or to ApplyPropertyPath. The combo box readers take the selected index before the attributes are
 * applied and restore it afterwards.
 */
#include "lang/LangReader.h"

#include "lang/LangPackage.h"
#include "lang/LangProperty.h"
#include "platform/core/Component.h"

#include <QComboBox>
#include <QWidget>

namespace {

void loadKeepingItemIndex(TComponentRead& reader)
{
    const int index = ComboItemIndex(reader.Component());
    // The qualified call runs the base LoadAll; an unqualified call would reach the combo override
    // that called this function and recurse without end.
    reader.TComponentRead::LoadAll();
    SetComboItemIndex(reader.Component(), index);
}

// A form is a top-level widget; data modules are the framework's (rooted in
// TdmRadical) or plain TDataModule objects.
bool isFormOrDataModule(const QObject* component)
{
    const auto* widget = qobject_cast<const QWidget*>(component);
    return (widget && widget->isWindow()) || component->inherits("TdmRadical") || component->inherits("TDataModule");
}

}  // namespace

TComponentRead::TComponentRead(QObject* component, pugi::xml_node node) : m_component(component), m_node(node) {}

void TComponentRead::ApplyAttribute(pugi::xml_attribute attribute)
{
    // A null attribute, from an unknown name or a position past the end, is ignored here.
    if (!attribute) return;
    ApplyPropertyPath(m_component, QString::fromUtf8(attribute.name()), QString::fromUtf8(attribute.value()));
}

void TComponentRead::load(pugi::xml_attribute attribute)
{
    if (!attribute) return;
    // A set handler replaces the default application entirely; it may still call ApplyAttribute on
    // the reader it receives.
    if (OnLoadAttribute)
        OnLoadAttribute(*this, attribute);
    else
        ApplyAttribute(attribute);
}

void TComponentRead::LoadAttribute(const QVariant& indexOrName)
{
    // Positions are zero-based: 2 loads the third attribute, while a negative or too large
    // position loads nothing.
    switch (indexOrName.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong: {
        const qlonglong wanted = indexOrName.toLongLong();
        qlonglong position = 0;
        // The post-increment compares before counting, so the first attribute matches position 0.
        for (pugi::xml_attribute attribute : m_node.attributes())
            if (position++ == wanted) return load(attribute);
        return;
    }
    // A name the element lacks yields a null attribute, which load ignores.
    case QMetaType::QString: return load(m_node.attribute(indexOrName.toString().toUtf8().constData()));
    default: return;
    }
}

void TComponentRead::LoadAll()
{
    // Straight over the attributes rather than by position, which would walk
    // the list once per attribute.
    for (pugi::xml_attribute attribute : m_node.attributes()) load(attribute);
}

void TCustomComboBoxRead::LoadAll()
{
    loadKeepingItemIndex(*this);
}

void TwwDBCustomComboBoxRead::LoadAll()
{
    loadKeepingItemIndex(*this);
}

std::unique_ptr<TComponentRead> TReaderFactory::CreateReader(QObject* component, pugi::xml_node node)
{
    // Tested first so this class gets its own reader even if it would also pass the general combo
    // box test below.
    if (component->inherits("TwwDBCustomComboBox")) return std::make_unique<TwwDBCustomComboBoxRead>(component, node);
    if (qobject_cast<QComboBox*>(component) || component->inherits("TCustomComboBox"))
        return std::make_unique<TCustomComboBoxRead>(component, node);
    return std::make_unique<TComponentRead>(component, node);
}

TLangReader::TLangReader(const pugi::xml_document& document) : m_document(document) {}

pugi::xml_node TLangReader::FindNode(const QString& name) const
{
    return FindPackageElement(m_document, name);
}

bool TLangReader::IsExcluded(const QString& name) const
{
    // Both sides are trimmed and compared without case, so " Button1" in the list excludes
    // "button1".
    const QString trimmed = name.trimmed();
    for (const QString& line : ExcludeControls)
        if (line.trimmed().compare(trimmed, Qt::CaseInsensitive) == 0) return true;
    return false;
}

void TLangReader::load(QObject* component, pugi::xml_node node)
{
    if (BeforeLoadComponent) BeforeLoadComponent(component, node);
    TReaderFactory::CreateReader(component, node)->LoadAll();
    if (AfterLoadComponent) AfterLoadComponent(component, node);
}

void TLangReader::Read(QObject* component)
{
    if (!component) return;
    const pugi::xml_node root = m_document.document_element();
    // The document element goes first, so an element named like the form, applied next, overrides
    // it.
    if (isFormOrDataModule(component) && root) load(component, root);

    const QString name = component->objectName();
    if (!name.isEmpty() && !IsExcluded(name)) {
        if (const pugi::xml_node node = FindNode(name)) load(component, node);
    }
    // Exclusion spares the component only, not what it owns.
    for (QObject* owned : qx::components(component)) Read(owned);
}
