#pragma once
// TMT_Doc: a company's adaptations of one screen (captions, visibility,
// placement, defaults, required fields, look-up settings, grid column
// order), held as an XML document and answered by query.

#include <pugixml.hpp>

#include <QString>

#include <functional>

class QObject;
namespace qx {
class ClientDataSet;
}

// Anything showing a data set in columns (a grid): what the settings
// document needs of it.
class TMT_GridSource {
public:
    virtual ~TMT_GridSource() = default;
    virtual qx::ClientDataSet* GridDataSet() const = 0;
};

class TMT_Doc {
public:
    // The document used when the server has nothing usable.
    static const QString& EmptyDocumentText();

    TMT_Doc();
    // Raises std::runtime_error when xmlText cannot be parsed.
    explicit TMT_Doc(const QString& xmlText);

    // The text of setting name of the component with that ID; empty when missing.
    QString ComponentSetting(const QString& componentID, const QString& name) const;
    // The text of setting name of field fieldID in section; empty when missing.
    QString FieldSetting(const QString& section, const QString& fieldID, const QString& name) const;
    // The last five characters of the ID of each node the query finds,
    // comma-separated in document order.
    QString SelectIDs(const QString& query) const;

    // Applies every component element to the form or its component of
    // that name; elements naming no component are skipped. Values pass
    // through toInterface (design-time text to interface text) when given.
    void ApplyToForm(QObject* form, const std::function<QString(const QString&)>& toInterface = {}) const;

    // The user's own default values: each "DEFAULTTEXT" (any case) of a
    // component that is a data-aware combo box owned by owner and bound to
    // a field of an open data set becomes that field's value (read-only
    // lifted). A value the field refuses is left out. With onlyDataSet,
    // only its fields take defaults (the record being added, not the
    // current records of other open data sets).
    void ApplyDefaults(QObject* owner, const qx::ClientDataSet* onlyDataSet = nullptr) const;

    // Applies the field settings of section to the fields of the grid's
    // data set (memo fields excepted), then orders the fields that have an
    // "Index" by that value compared as text. Nothing when the section is missing.
    void ApplyToGrid(const TMT_GridSource& grid, const QString& section,
                     const std::function<QString(const QString&)>& toInterface = {}) const;

    pugi::xml_node Root() const { return m_root; }
    pugi::xml_node Components() const { return m_components; }

private:
    void load(const QString& xmlText);

    pugi::xml_document m_document;
    pugi::xml_node m_root;
    pugi::xml_node m_components;
};

// The child of parent named name (with ID = id when id is given), found by
// XPath; never creates one.
pugi::xml_node FindChildElement(pugi::xml_node parent, const QString& name, const QString& id = QString());

// Sets one setting on a component by its published property: integers as
// integers (a non-number raises), texts as texts, enumerations and
// booleans 0 for "N", "FALSE", "0" and 1 otherwise; then the names with a
// meaning of their own ("Parent", "DCVisible", "DisplayLabel", "Items").
// toInterface converts the design-time words of "Parent" ("单头", "单尾")
// the way the value itself was converted.
void ApplyComponentSetting(QObject* component, const QString& name, const QString& value,
                           const std::function<QString(const QString&)>& toInterface = {});
