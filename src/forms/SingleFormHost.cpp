/*
 * Gives the data module what it asks about the single-table form by passing each question to the
 * form: the browse grid's selection, a combo box's entries, the code page, colour painting, user
 * defaults and user-defined fields.
 */
#include "forms/SingleFormHost.h"

#include "controls/FDBGrid.h"
#include "forms/SingleCF.h"
#include "forms/SingleColors.h"
#include "forms/SingleUDF.h"
#include "platform/widgets/DBComboBox.h"
#include "settings/Brokers.h"
#include "settings/MT_Doc.h"

#include <QComboBox>

bool TSingleFormHost::IsRecordSelected(const qx::Bookmark& record) const
{
    // Without a browse grid no record counts as selected.
    return m_form->gdHead && m_form->gdHead->IsSelectedRecord(record);
}

void TSingleFormHost::PrepareGridColumns(qx::ClientDataSet&) {}

std::optional<QStringList> TSingleFormHost::ComboItems(const QString& comboName) const
{
    auto* combo = m_form->findChild<QComboBox*>(comboName);
    // No box of that name gives nullopt, which differs from the empty list of a box that has no
    // items.
    if (!combo) return std::nullopt;
    // A data-aware box with a map list keeps its entries as "text TAB value".
    if (const auto* bound = qobject_cast<const qx::DBComboBox*>(combo); bound && bound->MapList())
        return bound->Items();
    // A plain box gives its display texts in row order.
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items.append(combo->itemText(i));
    return items;
}

QString TSingleFormHost::UICodePage() const
{
    return m_form->UICodePage();
}

bool TSingleFormHost::UsesColorManagement() const
{
    return m_form->FColorManage;
}

void TSingleFormHost::ResetColorComponents()
{
    m_form->Colors().RestoreColours();
}

void TSingleFormHost::ApplyRecordColors(qx::ClientDataSet& colorDataSet)
{
    m_form->Colors().PaintControls(colorDataSet);
}

void TSingleFormHost::ApplyUserDefaults(qx::ClientDataSet& dataSet)
{
    m_form->UserSettings()->ApplyDefaults(m_form, &dataSet);
}

TUDFFields TSingleFormHost::UserDefinedFields(const QString& kind, const QString& relatedMode)
{
    // Those computed without related fields were read once the data was open.
    TSingleUDF& fields = m_form->UserFields();
    if (kind == QLatin1String("Z01") && relatedMode == QLatin1String("N")) return fields.WithoutRelatedFields();
    // Any other kind or mode is loaded for the program's code; without brokers the result is an
    // empty field set.
    return m_form->FBrokers ? fields.Load(m_form->FBrokers->ProgramCode(), kind, relatedMode) : TUDFFields{};
}
