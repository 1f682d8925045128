// The query form's field lists: the free-text page's field box and sort
// list, and the grid's catalogue of queryable fields.

#include "controls/StringAlignGrid.h"
#include "data/RadicalCD.h"
#include "forms/framework/RadicalCF.h"
#include "forms/query/QxQBE.h"
#include "platform/core/Component.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/widgets/DBComboBox.h"

#include <QComboBox>
#include <QListWidget>

namespace {

// Audit names: always listed under their own name and placed after all other fields in the field
// box and sort list, matched case-insensitively through isAuditField.
const QStringList kAuditFields = {
    QStringLiteral("COMPANY"),  QStringLiteral("CREATOR"),   QStringLiteral("USR_GROUP"), QStringLiteral("CREATE_DATE"),
    QStringLiteral("MODIFIER"), QStringLiteral("MODI_DATE"), QStringLiteral("FLAG")};

// When the form's table is ATTACH, these fields count as plain columns in BuildFieldLists and are
// queried under their own names, even without a numbered suffix.
const QStringList kAttachmentFields = {
    QStringLiteral("Parent"),   QStringLiteral("KeyValues"), QStringLiteral("CompanyID"), QStringLiteral("UserID"),
    QStringLiteral("Type"),     QStringLiteral("SeqNo"),     QStringLiteral("FileName"),  QStringLiteral("DocID"),
    QStringLiteral("Revision"), QStringLiteral("AddDate"),   QStringLiteral("AddTime"),   QStringLiteral("KeyFields")};

bool isAuditField(const QString& name)
{
    return kAuditFields.contains(name, Qt::CaseInsensitive);
}

// Names such as MB001: a column of the table itself, not a computed one.
bool endsInFieldNumber(const QString& name)
{
    // "MB001" gives tail "01", which is 1, so true; "MB000" gives "00", which is 0, so false; a
    // one-character name or one ending in a letter is false.
    if (name.size() < 2) return false;
    const QString tail = name.right(2);
    if (!tail.at(0).isDigit() || !tail.at(1).isDigit()) return false;
    return tail.toInt() >= 1;
}

bool isAttachTable(const QString& table)
{
    return table.compare(QLatin1String("ATTACH"), Qt::CaseInsensitive) == 0;
}

// Entries "alias = expression" become "expression alias".
QStringList extraColumnEntries(const QString& extraColumns)
{
    QStringList entries;
    // Blank or all-space text gives no entries, so callers get an empty list rather than one empty
    // entry.
    if (extraColumns.trimmed().isEmpty()) return entries;
    for (QString entry : extraColumns.split(QLatin1Char(','))) {
        entry = entry.trimmed();
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        // "TOTAL = A.X + A.Y" becomes "A.X + A.Y TOTAL"; an entry with no '=', one starting with
        // '=', or one whose alias contains a space is kept as it stands after trimming.
        if (equals > 0) {
            const QString alias = entry.left(equals).trimmed();
            if (!alias.isEmpty() && !alias.contains(QLatin1Char(' ')))
                entry = entry.mid(equals + 1).trimmed() + QLatin1Char(' ') + alias;
        }
        entries << entry;
    }
    return entries;
}

// The field's check-box setting ("FIELD;CheckBox;Y;N"), if any.
bool isCheckBoxField(const qx::ClientDataSet& dataSet, const QString& name)
{
    // Each controlType entry is split on ';' and only its first two parts are compared, so
    // "FIELD;CheckBox" with no values still counts here, while checkBoxValues on the free-text
    // page needs four parts.
    for (const QString& entry : dataSet.controlType()) {
        const QStringList parts = entry.split(QLatin1Char(';'));
        if (parts.size() >= 2 && parts[0].trimmed().compare(name, Qt::CaseInsensitive) == 0 &&
            parts[1].trimmed().compare(QLatin1String("CheckBox"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

}  // namespace

void TQBEForm::BuildFieldLists()
{
    // The combo, the sort source list and the two parallel lists are rebuilt together; FFieldNames
    // and FFieldTypes must stay index-aligned with cboField, because FieldSelected and
    // BbAssignClick look them up by the combo's index. With no data set all four stay empty.
    cboField->clear();
    ListBox1->clear();
    FFieldNames.clear();
    FFieldTypes.clear();
    if (!FDataSet) return;
    const QStringList extras = extraColumnEntries(FExtraColumns);
    struct Entry {
        QString text;
        QString name;
        qx::FieldType type;
    };
    QList<Entry> ordinary, audit;
    for (const qx::Field* field : FDataSet->fields()) {
        if (field->fieldKind() != qx::fkData) continue;
        const QString name = field->fieldName();
        QString label = field->displayLabel();
        if (!FConverted) label = ToDatabase(label);
        QString sqlName;
        // sqlName becomes the text after the tab: the column name itself for audit and plain
        // columns, or the expression of a matching extra column for other visible fields; a field
        // that ends up with none is left out.
        const bool plainColumn = (endsInFieldNumber(name) && field->isVisible()) ||
                                 (isAttachTable(FTableName) && kAttachmentFields.contains(name, Qt::CaseInsensitive));
        if (isAuditField(name) || plainColumn) {
            sqlName = name;
        } else if (field->isVisible()) {
            for (const QString& entry : extras) {
                // Entries here are in "expression alias" form; for "A.X + A.Y TOTAL" and field
                // TOTAL, at is 9 and sqlName is "A.X + A.Y". The first matching entry wins.
                const qsizetype at = entry.indexOf(QLatin1Char(' ') + name, 0, Qt::CaseInsensitive);
                if (entry.contains(name, Qt::CaseInsensitive) && at > 0) {
                    sqlName = entry.left(at).trimmed();
                    break;
                }
            }
            // With extra columns defined but none naming this field, the field name itself is
            // used; with no extra columns at all, a visible computed field is dropped.
            if (sqlName.isEmpty() && !extras.isEmpty()) sqlName = name;
        }
        if (sqlName.isEmpty()) continue;
        // The label is padded to FLabelWidth but never cut, then a tab and the SQL name follow;
        // BbAssignClick reads the expression back as the part after the tab.
        Entry entry{label.leftJustified(FLabelWidth, QLatin1Char(' ')) + QLatin1Char('\t') + sqlName, name,
                    field->dataType()};
        (isAuditField(name) ? audit : ordinary) << entry;
    }
    // Audit entries follow the ordinary ones, and each group keeps the data set's field order.
    for (const Entry& entry : ordinary + audit) {
        cboField->addItem(entry.text);
        ListBox1->addItem(entry.text);
        FFieldNames << entry.name;
        FFieldTypes << entry.type;
    }
    if (cboField->count() > 0) cboField->setCurrentIndex(0);
}

// First cuts the grid back to the header and one condition row and empties that row's four cells,
// so one row to type in always remains.
void TQBEForm::BuildGridCatalogue()
{
    while (sg1->RowCount() > 2) sg1->DeleteRow(sg1->RowCount() - 1);
    for (int col = 0; col < 4; ++col) {
        sg1->SetCells(col, 1, QString());
        sg1->ClearCellMarks(col, 1);
    }
    FRecordInfos.Clear();
    QStringList fieldPickList;
    // Without a data set the method returns before the field column's pick list is set.
    if (!FDataSet) return;
    const QString table = FTableName.trimmed();
    for (const qx::Field* field : FDataSet->fields()) {
        if (field->fieldKind() != qx::fkData || !field->isVisible()) continue;
        const TQueryTypeClass typeClass = QueryTypeClassOf(field->dataType());
        if (typeClass == TQueryTypeClass::NotOffered) continue;
        const QString name = field->fieldName();
        TRecordInfo info;
        info.DisplayLabel = field->displayLabel().trimmed();
        info.TypeClass = typeClass;
        // ColumnExpression is the SQL text a grid condition uses for the field. A computed field
        // takes the text before its name in FExtraColumns, back to the preceding comma: for
        // "A.QTY*A.PRICE AMOUNT" and field AMOUNT it is "A.QTY*A.PRICE". The search is
        // case-insensitive and uses the first occurrence.
        if (!endsInFieldNumber(name) && !isAttachTable(table)) {
            const qsizetype at = FExtraColumns.indexOf(name, 0, Qt::CaseInsensitive);
            if (at >= 0) {
                const QString before = FExtraColumns.left(at);
                const qsizetype comma = before.lastIndexOf(QLatin1Char(','));
                info.ColumnExpression = (comma < 0 ? before : before.mid(comma + 1)).trimmed();
            } else if (FExtraColumns.isEmpty()) {
                continue;
            } else {
                info.ColumnExpression = table + QLatin1Char('.') + name;
            }
        } else {
            info.ColumnExpression = table + QLatin1Char('.') + name;
        }
        // A check-box field gets no edit mask; FieldChanged gives it a Y/N pick list instead.
        if (isCheckBoxField(*FDataSet, name))
            info.IsCheckBox = true;
        else
            info.EditMask = DateMaskOf(*field);
        // The owning form's combo box bound to the field lends its items.
        if (const qx::DBComboBox* combo = ComboOfField(name)) info.PickList = combo->Items();
        // Pick-list text is label, tab, name; FieldChanged later finds the record info by the
        // label read back from the cell.
        fieldPickList << info.DisplayLabel + QLatin1Char('\t') + name;
        FRecordInfos.Add(name, info);
    }
    sg1->SetColumnPickList(0, fieldPickList);
}

void TQBEForm::FillKeyFieldRows()
{
    if (!FDataSet) return;
    int row = 1;
    // Keys are comma-separated names; unknown or hidden ones are skipped without using a row, so
    // the rows stay contiguous. Row 1 is reused and each further key appends a row.
    for (const QString& key : FKeyFields.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qx::Field* field = FDataSet->findField(key.trimmed());
        if (!field || !field->isVisible()) continue;
        if (row >= sg1->RowCount()) sg1->InsertRow(sg1->RowCount());
        sg1->SetCells(0, row, field->displayLabel().trimmed());
        // FieldChanged sets FLastField to this field, so the following SelectGridCell only fills
        // the default operator and connective and does not clear the row again.
        FieldChanged(row);
        SelectGridCell(1, row);  // its first operator and connective
        ++row;
    }
    // Leaves the cursor in the first row's value cell.
    sg1->SetCurrentCell(2, 1);
}

QString TQBEForm::DateMaskOf(const qx::Field& Field) const
{
    const QString mask = Field.editMask();
    // The field's own mask is kept only when it equals the date or year-month mask; the emptiness
    // test stops an unmasked field from matching when those masks are empty too.
    if (!mask.isEmpty() && (mask == DateMask() || mask == YearMonthMask())) return mask;
    // The name is looked for as a case-insensitive substring of this text, so CREATE_DATE and
    // MODI_DATE get the date mask without a mask of their own.
    if (QStringLiteral("CREATE_DATE,MODI_DATE").contains(Field.fieldName(), Qt::CaseInsensitive)) return DateMask();
    return {};
}

const qx::DBComboBox* TQBEForm::ComboOfField(const QString& Name) const
{
    if (!FOwner) return nullptr;
    // findChildren searches the whole owner tree; the first combo whose DataField matches
    // case-insensitively is returned.
    for (const auto* combo : FOwner->findChildren<qx::DBComboBox*>())
        if (combo->DataField().compare(Name, Qt::CaseInsensitive) == 0) return combo;
    return nullptr;
}

QString TQBEForm::DateMask() const
{
    // Empty when the form has no owner or the owner has no data module.
    return FOwner && FOwner->DataModule() ? FOwner->DataModule()->DateFieldEditMask() : QString();
}

QString TQBEForm::YearMonthMask() const
{
    return FOwner && FOwner->DataModule() ? FOwner->DataModule()->YMFieldEditMask() : QString();
}

int TQBEForm::DateOrder() const
{
    // Without an owner the order falls back to 1; the value is handed to the date parsing and
    // formatting helpers.
    return FOwner ? FOwner->Session().dateFormat : 1;
}

QString TQBEForm::DateSeparator() const
{
    // An empty session separator also falls back to "/".
    return FOwner && !FOwner->Session().dateSeparator.isEmpty() ? FOwner->Session().dateSeparator : QStringLiteral("/");
}

TGridConditionSettings TQBEForm::ConditionSettings() const
{
    TGridConditionSettings settings;
    // The settings point at this form's record infos, so they must not outlive the form, and they
    // see any later catalogue rebuild.
    settings.RecordInfos = &FRecordInfos;
    settings.OperatorPickList = FOperatorPickList;
    settings.DateMask = DateMask();
    settings.YearMonthMask = YearMonthMask();
    settings.DateOrder = DateOrder();
    settings.DateSeparator = DateSeparator();
    return settings;
}

QList<TConditionRow> TQBEForm::GridRows() const
{
    QList<TConditionRow> rows;
    // Row 0 is skipped; each row gives field, operator, value and connective in column order, the
    // order LoadScheme writes back.
    for (int row = 1; row < sg1->RowCount(); ++row)
        rows << TConditionRow{sg1->Cells(0, row), sg1->Cells(1, row), sg1->Cells(2, row), sg1->Cells(3, row)};
    return rows;
}
