#pragma once
// How one grid column turns its field's value into the text the cell shows,
// decided once from the grid's settings and then read for record after
// record: a ledger column shows the amount with the column's decimals, a
// check-box column the stored text, a field edited through a combo box with
// a map list the entry's text, any other field its display text. Quick
// locate reads a column through it without asking the grid's settings again
// for every record.

#include <QString>

class TFDBGrid;
namespace qx {
class DBComboBox;
class Field;
}  // namespace qx

class TGridColumnText {
public:
    // Field may be null: the column then shows nothing.
    TGridColumnText(const TFDBGrid& grid, const qx::Field* field);

    // The text for the record the field reads now; empty when the field's
    // display handler fails, rather than stopping the caller.
    QString Text() const;

private:
    enum class Rule { Nothing, Shown, Ledger, Stored, Combo };
    QString TextByRule() const;

    const qx::Field* m_field;
    Rule m_rule = Rule::Nothing;
    int m_decimals = 0;
    const qx::DBComboBox* m_combo = nullptr;
};
