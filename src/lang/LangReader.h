#pragma once
// Applying a language package to a form or data module: TLangReader walks
// the ownership tree; a component reader applies the attributes of the
// component's element, each attribute name a property path (LangProperty.h).

#include <QString>
#include <QStringList>
#include <QVariant>

#include <pugixml.hpp>

#include <functional>
#include <memory>

class QObject;
class TComponentRead;

using TLoadComponentEvent = std::function<void(QObject* xComponent, pugi::xml_node xComponentNode)>;
// Takes over the application of one attribute from the reader.
using TLoadAttributeEvent = std::function<void(TComponentRead& reader, pugi::xml_attribute attribute)>;

class ILangRead {
public:
    virtual ~ILangRead() = default;
    // An integer picks the attribute by position, a text by name; anything
    // else does nothing.
    virtual void LoadAttribute(const QVariant& indexOrName) = 0;
    virtual void LoadAll() = 0;
};

class TComponentRead : public ILangRead {
public:
    TComponentRead(QObject* component, pugi::xml_node node);

    // Sets the property named by the attribute to its text; a path that does
    // not resolve or a value that does not fit is skipped.
    virtual void ApplyAttribute(pugi::xml_attribute attribute);
    void LoadAttribute(const QVariant& indexOrName) override;
    void LoadAll() override;

    QObject* Component() const { return m_component; }
    pugi::xml_node Node() const { return m_node; }

    TLoadAttributeEvent OnLoadAttribute;

private:
    void load(pugi::xml_attribute attribute);

    QObject* m_component;
    pugi::xml_node m_node;
};

// Combo boxes keep their selected item while their items are replaced.
class TCustomComboBoxRead : public TComponentRead {
public:
    using TComponentRead::TComponentRead;
    void LoadAll() override;
};

// The data-aware combo box of the grid package (class TwwDBCustomComboBox).
class TwwDBCustomComboBoxRead : public TComponentRead {
public:
    using TComponentRead::TComponentRead;
    void LoadAll() override;
};

class TReaderFactory {
public:
    static std::unique_ptr<TComponentRead> CreateReader(QObject* component, pugi::xml_node node);
};

class TLangReader {
public:
    explicit TLangReader(const pugi::xml_document& document);
    virtual ~TLangReader() = default;

    // Applies the package to the component and, in creation order, to
    // everything it owns: the document element to a form or data module,
    // the first element named like a component to that component.
    virtual void Read(QObject* component);

    pugi::xml_node FindNode(const QString& name) const;
    bool IsExcluded(const QString& name) const;

    QStringList ExcludeControls;
    TLoadComponentEvent BeforeLoadComponent;
    TLoadComponentEvent AfterLoadComponent;

private:
    void load(QObject* component, pugi::xml_node node);

    const pugi::xml_document& m_document;
};
