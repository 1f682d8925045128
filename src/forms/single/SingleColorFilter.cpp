/*
 * Builds the colour button's pop-up menu and a hidden filter dialog from the browse grid's colour
 * conditions, and keeps the state that colour filtering needs. Build clears both and rebuilds
 * them. Each menu item carries its condition's index in its object name and its data, and its
 * trigger goes to the host's ColorItemChosen, which can call ChooseOnly. Run shows the dialog over
 * the same conditions, and ChosenValues collects the enabled ones. BaseCondition and Applied
 * together remember the condition a colour filter produced, so the next filter narrows the
 * screen's own condition instead.
 */
#include "forms/single/SingleColorFilter.h"

#include "forms/query/ColorQBEForm.h"
#include "platform/core/ExceptionBarrier.h"

#include <QCheckBox>
#include <QMenu>

namespace {

// Marks the items this filter adds, so Clear removes only these and leaves the menu's other items
// in place.
const QString kItemPrefix = QStringLiteral("mnuColor");

}  // namespace

TSingleColorFilter::TSingleColorFilter(TSingleColorFilterHost& Form) : m_form(Form) {}

TSingleColorFilter::~TSingleColorFilter()
{
    // Once the dialog is destroyed the QPointer is null, so data() gives null and the delete does
    // nothing.
    delete m_dialog.data();
}

bool TSingleColorFilter::Available() const
{
    return !m_dialog.isNull();
}

void TSingleColorFilter::Clear()
{
    QMenu* menu = m_form.ColorConditionMenu();
    for (QAction* item : menu->actions())
        if (item->objectName().startsWith(kItemPrefix)) delete item;
    // Deleting the dialog nulls the QPointer, so Available returns false until the next Build.
    delete m_dialog.data();
}

void TSingleColorFilter::Build()
{
    Clear();
    TColorConditions* conditions = m_form.GridColorConditions();
    if (!conditions) return;
    for (int i = 0; i < conditions->size(); ++i) {
        auto* item = m_form.ColorConditionMenu()->addAction(m_form.FromDBText((*conditions)[i].msg));
        item->setObjectName(kItemPrefix + QString::number(i));
        // ChooseOnly reads this index back to know which condition the item stands for.
        item->setData(i);
        QObject::connect(
            item, &QAction::triggered, &m_form.Window(),
            qx::guardedSlot(QStringLiteral("ColorItemChosen"), [this, item] { m_form.ColorItemChosen(item); }));
    }
    m_dialog = CreateColorQBEForm(&m_form.Window(), *conditions);
    // Made once and kept hidden until asked for: in the screen's language from the start.
    m_dialog->TranslateForm(true);
    // The captions are the stored texts; the screen shows its code page.
    for (QCheckBox* box : m_dialog->ConditionBoxes()) box->setText(m_form.FromDBText(box->text()));
}

bool TSingleColorFilter::Run(bool& ColorManage)
{
    TColorConditions* conditions = m_form.GridColorConditions();
    if (!m_dialog || !conditions) return false;
    if (!m_dialog->ExecuteColorQBE(ColorManage, *conditions)) return false;
    ColorManage = m_dialog->GetColorManage();
    return true;
}

void TSingleColorFilter::ChooseOnly(QAction* Item)
{
    TColorConditions* conditions = m_form.GridColorConditions();
    if (!conditions || !Item) return;
    const int chosen = Item->data().toInt();
    // Exactly the chosen index stays enabled. With four conditions and chosen = 2, only index 2 is
    // true; an index outside the list leaves none enabled.
    for (int i = 0; i < conditions->size(); ++i) (*conditions)[i].enabled = i == chosen;
}

QString TSingleColorFilter::BaseCondition(const QString& Current)
{
    // The remembered base is kept only while Current is the condition the last colour filter
    // applied. With base X and applied Y, asking with Y returns X, and asking with Z returns Z and
    // makes Z the base.
    if (!m_filtered || Current != m_applied) m_base = Current;
    return m_base;
}

void TSingleColorFilter::Applied(const QString& Condition)
{
    m_applied = Condition;
    m_filtered = true;
}

QStringList TSingleColorFilter::ChosenValues() const
{
    QStringList values;
    if (const TColorConditions* conditions = m_form.GridColorConditions())
        for (const TColorCondition& condition : *conditions)
            if (condition.enabled) values << condition.value;
    return values;
}
