#pragma once
// The colour conditions of the single-table form: reads the program's
// colour-manager XML (ADMNH), keeps the components of the section "head",
// colours the browse grid's cells from the data module's colour dataset and
// the form's controls from the current record's instruction texts, keeping
// each control's own colours to give back.

#include "display/ColorConditions.h"
#include "forms/single/SingleFormServices.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

class QWidget;
namespace qx {
class ClientDataSet;
class Field;
}  // namespace qx

// What the colour conditions ask of the form.
class TSingleColorsHost : public virtual TSingleFormServices {
public:
    virtual QString ThirdLogin() const = 0;
    // The form's required fields ("cdsMain:A,B"), coloured as such.
    virtual QString RequiredFields() const = 0;

protected:
    ~TSingleColorsHost() = default;
};

class TSingleColors {
public:
    explicit TSingleColors(TSingleColorsHost& Form);

    // Reads the XML and builds the components; none when the program has
    // no colour conditions. Throws with the server's or the XML's error.
    void Load();
    void Clear();
    bool Loaded() const { return m_components.has_value(); }
    TColorComponents* Components() { return m_components ? &*m_components : nullptr; }
    // The conditions of the browse grid, or none.
    TColorConditions* GridConditions();

    // Colours a cell of `GridName` in the row the grid paints (the main
    // dataset's fields read that row). False when an instruction could not
    // be applied.
    bool PaintCell(const QString& GridName, const qx::Field* CellField, QColor& Brush, QFont& Font, QColor& FontColor);

    // The "msg" of the browse grid's instruction for a row of the main
    // dataset; empty without one.
    QString RowMessage(int Row);

    void SaveColours();
    void RestoreColours();
    void PaintControls(qx::ClientDataSet& ColourSet);

private:
    QString ReadXml() const;
    QWidget* Control(const TColorComponent& Item) const;
    // The instruction text of the record the main dataset's fields read now.
    std::optional<QString> RowInstruction(const QString& FieldName);
    bool ColumnColouring(const TColorComponent& Item, const QString& GridName, const QString& CellField) const;

    TSingleColorsHost& m_form;
    std::optional<TColorComponents> m_components;
};
