// The query form's free-text page: condition lines gathered from a field,
// an operator and a value, and the sort fields.

#include "controls/ChkList.h"
#include "controls/QxRadioGroup.h"
#include "data/DateFieldTexts.h"
#include "data/RadicalCD.h"
#include "forms/framework/RadicalCF.h"
#include "forms/query/QueryValueBox.h"
#include "forms/query/QxQBE.h"
#include "lib/DateTexts.h"
#include "platform/dataset/ClientDataSet.h"
#include "query/ConditionLine.h"
#include "query/DateCondition.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>

namespace {

// The checked and unchecked values of a "FIELD;CheckBox;Y;N" setting.
QStringList checkBoxValues(const qx::ClientDataSet* dataSet, const QString& name)
{
    // Only entries with at least four parts count; the result is the checked value then the
    // unchecked value, untrimmed, or empty when the field has no such setting.
    if (!dataSet) return {};
    for (const QString& entry : dataSet->controlType()) {
        const QStringList parts = entry.split(QLatin1Char(';'));
        if (parts.size() >= 4 && parts[0].trimmed().compare(name, Qt::CaseInsensitive) == 0 &&
            parts[1].trimmed().compare(QLatin1String("CheckBox"), Qt::CaseInsensitive) == 0)
            return {parts[2], parts[3]};
    }
    return {};
}

}  // namespace

void TQBEForm::FieldSelected(int Index)
{
    // value() gives an empty name for an index outside FFieldNames, and that name finds no
    // setting, combo or mask.
    const QString name = FFieldNames.value(Index);
    const QStringList values = checkBoxValues(FDataSet, name);
    // A check-box field shows ckbValue and hides the value combo; any other field shows the combo
    // instead.
    ckbValue->setVisible(!values.isEmpty());
    cboValue->setVisible(values.isEmpty());
    // The value box is reset before the new field's combo entries, mask and number filter are
    // applied, so nothing carries over from the previous field.
    m_valueBox->Reset();
    if (const qx::DBComboBox* combo = ComboOfField(name)) m_valueBox->CopyEntries(*combo);
    m_valueBox->SetMask(ValueMaskOf(name));
    // Numbers take digits, one "." and a leading "-" only.
    if (IsUnquotedLineType(FFieldTypes.value(Index, qx::FieldType::String)))
        m_valueBox->SetKeyFilter(m_numberValidator);
}

QString TQBEForm::ValueMaskOf(const QString& Name) const
{
    const qx::Field* field = FDataSet ? FDataSet->findField(Name) : nullptr;
    if (!field) return {};
    // Date and year-month masks come from DateMaskOf; otherwise only a field whose own mask equals
    // the data module's year mask gets a mask, and an empty year mask matches nothing.
    const QString mask = DateMaskOf(*field);
    if (!mask.isEmpty()) return mask;
    const QString yearMask = FOwner && FOwner->DataModule() ? FOwner->DataModule()->YearFieldEditMask() : QString();
    return !yearMask.isEmpty() && field->editMask() == yearMask ? yearMask : QString();
}

bool TQBEForm::CheckValueEntry()
{
    const QString mask = m_valueBox->Mask();
    // With no mask, or with nothing typed, there is nothing to check; the empty case also clears
    // the combo's edit text.
    if (mask.isEmpty()) return true;
    if (m_valueBox->Text().isEmpty()) {
        cboValue->setEditText(QString());
        return true;
    }
    QString stored;
    // The outcome is kept in m_valueRefused so BbAssignClick will not build a line from a refused
    // value; the converted text is not used here.
    m_valueRefused = !StoredValueOf(m_valueBox->Text(), stored);
    return !m_valueRefused;
}

bool TQBEForm::StoredValueOf(const QString& Text, QString& Stored)
{
    // Stored starts as the text itself, which is what an unmasked value keeps.
    Stored = Text;
    const QString mask = m_valueBox->Mask();
    if (mask.isEmpty()) return true;
    const int problem = DateEntryProblem(Text, mask);
    if (problem >= 0) {
        ShowMessageLine(problem);
        cboValue->setFocus();
        return false;
    }
    const int order = DateOrder();
    const QString separator = DateSeparator();
    // Date text becomes YMD text, year-month text the compact form, and any other mask, such as
    // the year mask, goes through YearEntryValue, all using the user's date order and separator.
    if (mask == DateMask())
        Stored = FmtStrToYMD(Text, order, separator);
    else if (mask == YearMonthMask())
        Stored = YearMonthToCompact(Text, order, separator);
    else
        Stored = YearEntryValue(Text, order);
    return true;
}

void TQBEForm::UpdateLogicState()
{
    // The AND/OR choice is enabled only once the memo holds a condition to join to.
    rgLogic->setEnabled(!Memo1->toPlainText().trimmed().isEmpty());
}

void TQBEForm::BbAssignClick(QObject*)
{
    const int index = cboField->currentIndex();
    if (index < 0 || index >= FFieldNames.size()) return;
    if (m_valueRefused) {
        cboValue->setFocus();
        return;
    }
    const QString name = FFieldNames[index];
    const QStringList values = checkBoxValues(FDataSet, name);
    // For a check-box field the value is the setting's checked or unchecked value; otherwise it
    // comes from the value box.
    const QString typed = values.isEmpty() ? m_valueBox->Value() : values.value(ckbValue->isChecked() ? 0 : 1);
    if (typed.trimmed().isEmpty()) {
        ShowMessageLine(0);
        cboValue->setFocus();
        return;
    }
    QString value;
    if (!StoredValueOf(typed, value)) return;
    TConditionLineInput input;
    input.FieldName = name;
    // The expression is the SQL name after the tab in the combo text, as built by BuildFieldLists.
    input.Expression = cboField->itemText(index).section(QLatin1Char('\t'), 1).trimmed();
    input.OperatorIndex = CbOperator->currentIndex();
    input.Value = value;
    input.Numeric = IsUnquotedLineType(FFieldTypes.value(index));
    input.TableName = FTableName;
    input.ExtraColumns = FExtraColumns;
    input.ServerSqlType = FOwner ? FOwner->Session().serverSqlType : 0;
    QStringList lines;
    // An empty memo starts an empty list rather than a list with one blank line.
    if (!Memo1->toPlainText().isEmpty()) lines = Memo1->toPlainText().split(QLatin1Char('\n'));
    // Radio index 1 joins the new line with OR; any other index joins it with AND.
    AppendConditionLine(lines, rgLogic->ItemIndex() == 1 ? QStringLiteral("OR") : QStringLiteral("AND"),
                        BuildConditionLine(input));
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
}

void TQBEForm::BBClearClick(QObject*)
{
    Memo1->clear();
}

void TQBEForm::SpeedButton1Click(QObject*)
{
    for (const QListWidgetItem* item : ListBox1->selectedItems()) {
        bool present = false;
        // An exact text match keeps the same field from being listed twice in the sort list.
        for (int i = 0; i < ListBox2->count() && !present; ++i) present = ListBox2->item(i)->text() == item->text();
        if (!present) ListBox2->addItem(item->text());
    }
}

void TQBEForm::SpeedButton2Click(QObject*)
{
    const int row = ListBox2->currentRow();
    // takeItem hands the item over to the caller, so it is deleted here.
    if (row >= 0) delete ListBox2->takeItem(row);
}
