// What the single-table data module adds to the display of the browse set:
// the selection column, combo-box texts, decimals of grouped fields, the
// base currency's number formats, the colours of the current record and the
// computed user-defined fields.

#include "data/SingleCD.h"

#include "data/FieldGroups.h"
#include "lib/CodePages.h"

using qx::ClientDataSet;
using qx::Field;
using qx::Variant;

namespace {

// GroupDecimals scans decimal groups 0 through 10 inclusive, so a field listed in several groups
// gets the lowest group number.
constexpr int kMaxDecimalGroup = 10;

// The combo box a field's grid control type names when the grid edits the
// field through one: "MB048;CustomEdit;cboMB048G".
QString customEditCombo(const ClientDataSet& dataSet, const QString& fieldName)
{
    // Entries with fewer than three parts are skipped, and the first entry whose field matches
    // case-insensitively with kind CustomEdit wins; for field "mb048" the entry
    // "MB048;CustomEdit;cboMB048G" yields "cboMB048G".
    for (const QString& entry : dataSet.controlType()) {
        const QStringList parts = entry.split(QLatin1Char(';'));
        if (parts.size() >= 3 && parts[0].trimmed().compare(fieldName, Qt::CaseInsensitive) == 0 &&
            parts[1].trimmed().compare(QLatin1String("CustomEdit"), Qt::CaseInsensitive) == 0)
            return parts[2].trimmed();
    }
    // Empty means the grid does not edit the field through a combo box, and ComboDisplayText then
    // keeps the raw value.
    return {};
}

}  // namespace

// ---------------------------------------------------------------- selection

void TdmSingle::AddSelectionField()
{
    // Returns without change when the column already exists or cdsMain is open, so repeated calls
    // add the column at most once.
    if (cdsMain->findField(kSelectionFieldName) || cdsMain->isActive()) return;
    // A one-character internal calculated field: its text comes from the get-text handler below,
    // not from stored data.
    Field* field = cdsMain->addField(kSelectionFieldName, qx::FieldType::String, 1, qx::fkInternalCalc);
    // Index 0 makes the selection column the first column.
    field->setIndex(0);
    field->setReadOnly(true);
    // Visibility follows the flag as it stands now; SetShowSelection changes it later.
    field->setVisible(FShowSelection);
    // Without a host the label is chosen by a default-constructed code page.
    const CodePageId codePage = FSingleHost ? CodePageId(FSingleHost->UICodePage()) : CodePageId();
    field->setDisplayLabel(codePage.isChinese() ? QStringLiteral("选定") : QStringLiteral("Selected"));
    using namespace std::placeholders;
    // The handler asks FSingleHost on every read, so a host set after this call is still used.
    field->setOnGetText(std::bind(&TdmSingle::SelectionFieldGetText, this, _1, _2, _3));
    QStringList controlTypes = cdsMain->controlType();
    // Declares the column a check box whose checked and unchecked values are "Y" and "N", matching
    // what SelectionFieldGetText returns; the entry is added only when absent, so the list holds
    // it once.
    const QString checkBox = kSelectionFieldName + QStringLiteral(";CheckBox;Y;N");
    if (!controlTypes.contains(checkBox)) {
        controlTypes << checkBox;
        cdsMain->setControlType(controlTypes);
    }
}

// The display flag is ignored: display and edit text are the same "Y" or "N".
void TdmSingle::SelectionFieldGetText(Field& Sender, QString& Text, bool)
{
    // The row being read, not the current one: a grid asks for every row.
    const ClientDataSet* dataSet = Sender.dataSet();
    // Shows "N" when there is no host or dataset; otherwise the host answers for the bookmark of
    // the row being read.
    const bool selected =
        FSingleHost && dataSet && FSingleHost->IsRecordSelected(dataSet->bookmarkAt(dataSet->readingRow()));
    Text = selected ? QStringLiteral("Y") : QStringLiteral("N");
}

void TdmSingle::SetShowSelection(bool Flag)
{
    // The flag is stored even before the column exists, so AddSelectionField creates it with the
    // chosen visibility.
    FShowSelection = Flag;
    if (FSelectionField) FSelectionField->setVisible(Flag);
}

// ---------------------------------------------------------------- texts and numbers

void TdmSingle::ComboDisplayText(ClientDataSet* DataSet, QObject*, QString& Text, const QString& Value,
                                 const QString& FieldName)
{
    // Text starts as Value, so every early return shows the raw value.
    Text = Value;
    if (!DataSet || !FSingleHost || Value.isEmpty()) return;
    const QString comboName = customEditCombo(*DataSet, FieldName);
    if (comboName.isEmpty()) return;
    const std::optional<QStringList> items = FSingleHost->ComboItems(comboName);
    // No items means the form has no combo box of that name; the raw value stays.
    if (!items) return;
    // The item whose value is Value: matching the value part exactly keeps
    // "1" from taking the item of "11".
    for (const QString& item : *items) {
        // Items read "display TAB value", and an item without a TAB serves as both; with items
        // "Red\t1" and "Blue\t11", Value "11" gives "Blue".
        const int tab = item.indexOf(QLatin1Char('\t'));
        const QString itemValue = tab < 0 ? item : item.mid(tab + 1);
        if (itemValue == Value) {
            Text = tab < 0 ? item : item.left(tab);
            return;
        }
    }
}

// Example: a field named in groups 2 and 4 gets 2 decimals; a field named in no group gets
// Default.
int TdmSingle::GroupDecimals(const QString& FieldName, int Default)
{
    for (int decimals = 0; decimals <= kMaxDecimalGroup; ++decimals)
        if (ContainsWholeWord(DecimalGroup(decimals), FieldName)) return decimals;
    return Default;
}

void TdmSingle::ApplyBaseCurrencyFormats()
{
    // The base currency is read once; each digit type has its own field list and decimals for that
    // currency.
    const QString baseCurrency = SysValue(QStringLiteral("SYS003"));
    for (TCurrencyDigitType type : {cdtPrice, cdtMoney, cdtUnitCost, cdtCostsAmount}) {
        const QString spec = CurrencyFieldSpec(QStringLiteral("SYS003"), type);
        // A digit type with a blank field list is skipped.
        if (!spec.trimmed().isEmpty()) SetNumberFormats(spec, CurrencyDecimals(baseCurrency, type), true);
    }
}

// ---------------------------------------------------------------- colours

void TdmSingle::RefreshRecordColor()
{
    // Without a host or colour management nothing happens, not even a reset of the colour
    // components.
    if (!FSingleHost || !FSingleHost->UsesColorManagement()) return;
    try {
        // Fetches colour packets until the colour set holds at least as many rows as cdsMain or
        // the server has none left; a packet that brings no rows ends the loop so it cannot spin.
        while (cdsMainColor->isActive() && cdsMainColor->recordCount() < cdsMain->recordCount() &&
               cdsMainColor->hasMorePackets())
            if (cdsMainColor->getNextPacket() == 0) break;
        // Reset comes before the lookup, so the previous record's colours go even when no colour
        // row matches.
        FSingleHost->ResetColorComponents();
        if (!cdsMainColor->isActive() || cdsMain->isEmpty()) return;
        QList<Variant> keyValues;
        // Key fields are comma-separated with blanks skipped; keys "CODE,LINE" locate on
        // "CODE;LINE" with a two-value array in the same order.
        const QStringList keys = KeyFields().split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString& key : keys) keyValues << cdsMain->fieldByName(key.trimmed())->value();
        // Without key fields there is nothing to locate by.
        if (keyValues.isEmpty()) return;
        // A single key is passed as a plain value, several as an array.
        const Variant values = keyValues.size() == 1 ? keyValues.first() : Variant::array(keyValues);
        // Colours are applied only when a colour row matches the current key.
        if (cdsMainColor->locate(keys.join(QLatin1Char(';')), values)) FSingleHost->ApplyRecordColors(*cdsMainColor);
    } catch (const std::exception&) {
        // Colours are a courtesy: the record is shown without them.
    }
}

// ---------------------------------------------------------------- user-defined fields

std::optional<Variant> TdmSingle::QueryUDFValue(const QString& Formula, const QStringList& RelatedValues)
{
    // Any exception from the server call becomes "no value", which callers treat as leaving the
    // field alone.
    try {
        return UDFAnswerValue(
            CounterCall(QStringLiteral("QueryUDFData"), UDFRequest(Formula, ThirdLogin(), RelatedValues)));
    } catch (const std::exception&) {
        return std::nullopt;  // the server could not compute it: the field stays as it is
    }
}

std::optional<Variant> TdmSingle::ComputeUDFValue(const TUDFField& Definition, const QStringList& Values)
{
    // UDFRelatedValues gathers the definition's related values, using Values for fields of another
    // table.
    return QueryUDFValue(Definition.formula, UDFRelatedValues(Definition, Values));
}

void TdmSingle::FillUserDefinedFields(ClientDataSet* DataSet, const TUDFFields& Fields)
{
    if (!DataSet) return;
    // Only the first failing assignment is reported, so a bad definition repeated over many fields
    // shows one message.
    bool reported = false;
    for (const TUDFField& definition : Fields) {
        // The value is computed before the target field is looked up, so the server is asked even
        // when DataSet lacks the field.
        const std::optional<Variant> value = ComputeUDFValue(definition);
        Field* target = DataSet->findField(definition.fieldName);
        // Skipped when the server gave no value or DataSet has no such field.
        if (!value || !target) continue;
        try {
            qx::setValueLiftingReadOnly(*target, *value);
        } catch (const std::exception&) {
            if (reported) continue;
            reported = true;
            QString text = LanguageText(QStringLiteral("TfrmSingle"), QStringLiteral("sUDFError"),
                                        QStringLiteral("自定义栏位(%s)赋值错误，可能是类型不匹配！！"));
            // The first "%s" in the message text is replaced by the field's display label; a text
            // without "%s" is shown as it is.
            const int place = text.indexOf(QLatin1String("%s"));
            if (place >= 0) text.replace(place, 2, target->displayLabel());
            ShowMessage(QStringLiteral("E"), QStringLiteral("000032"), {text});
        }
    }
}
