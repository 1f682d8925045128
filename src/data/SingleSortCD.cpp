// Sorting the browse set by a clicked column: the first click orders
// ascending by index field names, the next one descending through an index
// named after the column, the next one ascending again.

#include "data/SingleCD.h"

#include "data/KnlRadical.h"
#include "lib/AlertLog.h"

using qx::ClientDataSet;
using qx::Field;

bool TdmSingle::IsSortable(const Field& field) const
{
    // Blobs and computed-on-read columns have no place in an index.
    return field.dataType() != qx::FieldType::Memo && field.fieldKind() != qx::fkCalculated;
}

bool TdmSingle::SortedAscending() const
{
    if (!cdsMain->indexFieldNames().isEmpty()) return true;
    const qx::IndexDef* index = cdsMain->findIndexDef(cdsMain->indexName());
    return index && !(index->options & qx::ixDescending);
}

void TdmSingle::SortAscending(Field* field)
{
    cdsMain->setIndexFieldNames(field->fieldName());
}

void TdmSingle::SortDescending(Field* field)
{
    const QString name = field->fieldName();
    cdsMain->addIndex(name, name, qx::ixDescending, name);
    cdsMain->setIndexName(name);
}

void TdmSingle::SortByField(const QString& FieldName)
{
    if (!cdsMain->isActive()) return;
    const int countBefore = cdsMain->recordCount();
    if (FieldName.trimmed().isEmpty()) {
        if (!FSortField) return;
        FSortField = nullptr;
        cdsMain->setIndexName(QString());
        cdsMain->setIndexFieldNames(FDefaultIndex);
    } else {
        Field* field = cdsMain->findField(FieldName.trimmed());
        if (!field || !IsSortable(*field) || FormState() != 0) return;
        if (field != FSortField) {
            FSortField = field;
            SortAscending(field);
        } else if (SortedAscending()) {
            SortDescending(field);
        } else {
            SortAscending(field);
        }
    }
    if (cdsMain->recordCount() != countBefore) NudgeCursor();
}

void TdmSingle::NudgeCursor()
{
    qx::DataSource::DataChangeEvent dataChange = dsMain->onDataChange();
    qx::DataSource::NotifyEvent stateChange = dsMain->onStateChange();
    dsMain->setOnDataChange({});
    dsMain->setOnStateChange({});
    try {
        cdsMain->next();
        cdsMain->prior();
    } catch (const std::exception& e) {
        WriteAlertLog(ProgramCode(), QStringLiteral("Single-763:") + QString::fromUtf8(e.what()), QStringLiteral("D"));
    }
    dsMain->setOnDataChange(dataChange);
    dsMain->setOnStateChange(stateChange);
}
