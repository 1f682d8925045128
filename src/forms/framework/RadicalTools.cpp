// TfrmRadical: helpers for descendants: moving data bindings to the running
// data module, packing a tool bar, and the code-page conversions.

#include "forms/framework/RadicalCF.h"

#include "lang/CodeConverter.h"
#include "platform/core/Component.h"
#include "platform/dataset/DataSource.h"

#include <QAbstractButton>
#include <QLayout>

// Every component bound to a different data source with the same object name, compared
// case-insensitively, is pointed at Source. Components bound to Source itself, to nothing or to
// another name keep their binding.
void TfrmRadical::RebindDataSource(qx::DataSource* Source)
{
    if (!Source) return;
    const QString dataSource = QStringLiteral("DataSource");
    for (QObject* component : FormComponents()) {
        if (!qx::hasProperty(component, dataSource)) continue;
        auto* bound = qx::getProperty(component, dataSource).value<qx::DataSource*>();
        if (bound && bound != Source && bound->objectName().compare(Source->objectName(), Qt::CaseInsensitive) == 0)
            qx::setProperty(component, dataSource, QVariant::fromValue(Source));
    }
}

void TfrmRadical::PackToolBar(QWidget* Bar)
{
    if (!Bar) return;
    if (QLayout* layout = Bar->layout()) {
        // A laid-out bar already skips hidden buttons; only the gaps go.
        layout->setSpacing(0);
        layout->setContentsMargins(0, 0, 0, 0);
        return;
    }
    int left = 0;
    // Without a layout, visible direct-child buttons are packed from x = 0 in child order and keep
    // their y. With widths 25, a hidden one, then 30, they land at 0 and 25.
    for (QAbstractButton* button : Bar->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
        if (button->isHidden()) continue;
        button->move(left, button->y());
        left += button->width();
    }
}

qx::Variant TfrmRadical::ConvertByMode(int Mode, const qx::Variant& Value) const
{
    // All six conversions go through the shared QxConverter; what a mode number means is left to
    // the converter.
    return QxConverter->ConvertValue(Mode, Value);
}

qx::Variant TfrmRadical::ToDBCodePage(const qx::Variant& Value) const
{
    return QxConverter->UIToDB(Value);
}

qx::Variant TfrmRadical::FromDBCodePage(const qx::Variant& Value) const
{
    return QxConverter->DBToUI(Value);
}

qx::Variant TfrmRadical::ConvertByUIMode(const qx::Variant& Value) const
{
    return QxConverter->DesignToUI(Value);
}

QString TfrmRadical::ToDBText(const QString& Text) const
{
    return QxConverter->UIToDBText(Text);
}

QString TfrmRadical::FromDBText(const QString& Text) const
{
    return QxConverter->DBToUIText(Text);
}
