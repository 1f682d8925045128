// The query form's free-text page: condition lines gathered from a field,
// an operator and a value, and the sort fields.

#include "controls/ChkList.h"
#include "controls/QxRadioGroup.h"
#include "forms/framework/RadicalCF.h"
#include "forms/query/QxQBE.h"
#include "lib/DateTexts.h"
#include "platform/dataset/ClientDataSet.h"
#include "query/ConditionLine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>

namespace {

bool isAuditDate(const QString& name)
{
    return name.compare(QLatin1String("CREATE_DATE"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("MODI_DATE"), Qt::CaseInsensitive) == 0;
}

// The checked and unchecked values of a "FIELD;CheckBox;Y;N" setting.
QStringList checkBoxValues(const qx::ClientDataSet* dataSet, const QString& name)
{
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
    const QString name = FFieldNames.value(Index);
    const QStringList values = checkBoxValues(FDataSet, name);
    ckbValue->setVisible(!values.isEmpty());
    cboValue->setVisible(values.isEmpty());
    cboValue->clear();
    cboValue->setEditText(QString());
    // Numbers take digits, one "." and a leading "-" only.
    const bool numeric = IsUnquotedLineType(FFieldTypes.value(Index, qx::FieldType::String));
    cboValue->setValidator(numeric ? m_numberValidator : nullptr);
}

void TQBEForm::UpdateLogicState()
{
    rgLogic->setEnabled(!Memo1->toPlainText().trimmed().isEmpty());
}

void TQBEForm::BbAssignClick(QObject*)
{
    const int index = cboField->currentIndex();
    if (index < 0 || index >= FFieldNames.size()) return;
    const QString name = FFieldNames[index];
    const QStringList values = checkBoxValues(FDataSet, name);
    QString value = values.isEmpty() ? cboValue->currentText() : values.value(ckbValue->isChecked() ? 0 : 1);
    if (value.trimmed().isEmpty()) {
        ShowMessageLine(0);
        cboValue->setFocus();
        return;
    }
    const qx::Field* field = FDataSet ? FDataSet->findField(name) : nullptr;
    const bool dateField = isAuditDate(name) || (field && !DateMask().isEmpty() && field->editMask() == DateMask());
    if (dateField) {
        // Dates are stored as compact texts: the typed date is compared as one.
        const QString compact = FmtStrToYMD(value, FOwner ? FOwner->Session().dateFormat : 1,
                                            FOwner ? FOwner->Session().dateSeparator : QStringLiteral("/"));
        if (!IsValidYMD(compact)) {
            ShowMessageLine(6);
            cboValue->setFocus();
            return;
        }
        value = compact;
    }
    TConditionLineInput input;
    input.FieldName = name;
    input.Expression = cboField->itemText(index).section(QLatin1Char('\t'), 1).trimmed();
    input.OperatorIndex = CbOperator->currentIndex();
    input.Value = value;
    input.Numeric = IsUnquotedLineType(FFieldTypes.value(index));
    input.TableName = FTableName;
    input.ExtraColumns = FExtraColumns;
    input.ServerSqlType = FOwner ? FOwner->Session().serverSqlType : 0;
    QStringList lines;
    if (!Memo1->toPlainText().isEmpty()) lines = Memo1->toPlainText().split(QLatin1Char('\n'));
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
        for (int i = 0; i < ListBox2->count() && !present; ++i) present = ListBox2->item(i)->text() == item->text();
        if (!present) ListBox2->addItem(item->text());
    }
}

void TQBEForm::SpeedButton2Click(QObject*)
{
    const int row = ListBox2->currentRow();
    if (row >= 0) delete ListBox2->takeItem(row);
}
