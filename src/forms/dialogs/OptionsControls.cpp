/*
 * Reads and replaces a list box's rows as one string list, the Items property.
 */
#include "forms/dialogs/OptionsControls.h"

QStringList TOptionsListBox::Items() const
{
    QStringList items;
    for (int row = 0; row < count(); ++row) items << item(row)->text();
    return items;
}

void TOptionsListBox::SetItems(const QStringList& items)
{
    const int selected = currentRow();
    // Blocks signals so that clearing and refilling report no row changes.
    const QSignalBlocker quiet(this);
    clear();
    addItems(items);
    if (selected >= 0 && selected < count()) setCurrentRow(selected);
}
