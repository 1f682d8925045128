/*
 * The constructor chooses one rule per column, in the order ledger, check box, mapping combo,
 * display text. Text applies that rule to the record the field reads now. TextAt first moves the
 * field to a given row. For a text field with no text handler, TextAt instead reads the stored
 * value through a reader that is created on first use and then reused.
 */
#include "controls/GridColumnText.h"

#include "controls/FDBGrid.h"
#include "controls/GridControlTypes.h"
#include "platform/core/Component.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/widgets/DBComboBox.h"

namespace {

const qx::DBComboBox* MappingCombo(const TFDBGrid& grid, const qx::ClientDataSet& dataSet, const qx::Field& field)
{
    // Only a "CustomEdit" entry with at least one parameter qualifies. That parameter names a
    // combo that is looked up among the components of the grid's owner.
    const auto type = FindGridControlType(dataSet.controlType(), field.fieldName());
    if (!type || type->Kind.compare(QLatin1String("CustomEdit"), Qt::CaseInsensitive) != 0 || type->Params.isEmpty())
        return nullptr;
    const auto* combo =
        qobject_cast<const qx::DBComboBox*>(qx::findComponent(qx::ownerOf(&grid), type->Params.first().trimmed()));
    // A combo without a map list cannot turn a value into text, so it gives no combo rule.
    return combo && combo->MapList() ? combo : nullptr;
}

}  // namespace

TGridColumnText::TGridColumnText(const TFDBGrid& grid, const qx::Field* field) : m_field(field)
{
    const qx::ClientDataSet* dataSet = field ? field->dataSet() : nullptr;
    if (!dataSet) return;
    m_rule = Rule::Shown;
    // The order decides: a field that is both a ledger field and a check box shows as a ledger
    // column.
    if (const auto decimals = grid.LedgerDecimalsOf(field)) {
        m_rule = Rule::Ledger;
        m_decimals = *decimals;
    } else if (GridCheckBoxOf(dataSet->controlType(), field->fieldName())) {
        m_rule = Rule::Stored;
    } else if ((m_combo = MappingCombo(grid, *dataSet, *field))) {
        m_rule = Rule::Combo;
    } else {
        // The stored text is read directly only under the display-text rule; a field with a text
        // handler still needs displayText.
        m_readsStoredText = field->isText() && !field->onGetText();
    }
}

QString TGridColumnText::TextAt(int row) const
{
    if (m_rule == Rule::Nothing) return {};
    if (!m_readsStoredText) {
        // The scope places the dataset on `row` while Text runs.
        const qx::ClientDataSet::RowScope scope(*m_field->dataSet(), row);
        return Text();
    }
    // Made at the first row read: a single cell's text (the grid's paint)
    // has no use for it. The reader only reads; it takes fields as the
    // dataset lists them.
    if (!m_storedText) m_storedText.emplace(*m_field->dataSet(), QList<qx::Field*>{const_cast<qx::Field*>(m_field)});
    m_storedText->read(row, m_value);
    const qx::Variant& value = m_value.at(0);
    // Strings are returned without converting; an empty or Null value gives empty text.
    if (const QString* text = value.stringIf()) return *text;
    return value.isEmptyOrNull() ? QString() : value.toString();
}

QString TGridColumnText::Text() const
{
    try {
        return TextByRule();
    } catch (const std::exception&) {
        // A display handler that fails shows nothing rather than stopping
        // the paint of the whole grid.
        return {};
    }
}

QString TGridColumnText::TextByRule() const
{
    switch (m_rule) {
    case Rule::Nothing: return {};
    case Rule::Shown: return m_field->displayText();
    case Rule::Stored: return m_field->text();
    case Rule::Ledger: {
        bool ok = false;
        // Text that cannot be parsed shows as zero. With 2 decimals, " 12.5 " gives "12.50" and
        // "abc" gives "0.00".
        const double value = m_field->text().trimmed().toDouble(&ok);
        return QString::number(ok ? value : 0.0, 'f', m_decimals);
    }
    case Rule::Combo: {
        const QString shown = m_field->displayText();
        const int entry = m_combo->IndexOfValue(m_field->text());
        // A value that is missing from the map list falls back to the field's display text.
        return entry >= 0 ? m_combo->ItemText(entry) : shown;
    }
    }
    return {};
}
