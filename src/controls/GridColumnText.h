#pragma once
// How one grid column turns its field's value into the text the cell shows,
// decided once from the grid's settings and then read for record after
// record: a ledger column shows the amount with the column's decimals, a
// check-box column the stored text, a field edited through a combo box with
// a map list the entry's text, any other field its display text. Quick
// locate reads a column through it without asking the grid's settings again
// for every record.

#include "platform/dataset/ClientDataSet.h"

#include <QString>

#include <optional>

class TFDBGrid;
namespace qx {
class DBComboBox;
}  // namespace qx

class TGridColumnText {
public:
    // Field may be null: the column then shows nothing.
    TGridColumnText(const TFDBGrid& grid, const qx::Field* field);

    // The text for the record the field reads now; empty when the field's
    // display handler fails, rather than stopping the caller.
    QString Text() const;
    // The same for the dataset's row `row`. A text field without a text
    // handler shows its stored text: that is read straight from the row into
    // one buffer kept from row to row, so that a search making its way
    // through many records makes no string for each.
    QString TextAt(int row) const;

private:
    enum class Rule { Nothing, Shown, Ledger, Stored, Combo };
    QString TextByRule() const;

    const qx::Field* m_field;
    Rule m_rule = Rule::Nothing;
    int m_decimals = 0;
    const qx::DBComboBox* m_combo = nullptr;
    bool m_readsStoredText = false;  // a text field without a text handler
    mutable std::optional<qx::ClientDataSet::RowReader> m_storedText;
    mutable qx::VariantList m_value;
};
