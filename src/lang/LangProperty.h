#pragma once
// Setting published properties from the texts of language packages.
//
// A property path is a chain of segments separated by "."; each segment is
// a published property name, and "Items_<n>" / "Columns_<n>" select an
// item inside the object reached so far:
//   - a collection (an object with a published "Count" and a published
//     method "Item(int)" returning the item object) gives its item n;
//   - a list view (QListWidget, or a QTreeWidget of a class named
//     TListView) gives item n (Items) or column n (Columns);
//   - a tree view (any other QTreeWidget) gives node n counting every node
//     from the top, depth first;
//   - any other object gives its object property of that name.
// The last segment names the property to set; with an index ("Items_3",
// "Lines_0") it sets that line of a string-list property (QStringList),
// adding empty lines until it exists. A font property (QFont) can be
// reached like an object: "Font.Name", "Font.Size", "Font.Height",
// "Font.Style", "Font.Color", "Font.Charset".

#include <QString>
#include <QVariant>

class QObject;

// Sets the published property at the dotted path (object and font
// properties before the last segment). Colour and cursor names are accepted
// for integer colour and cursor properties, enumeration and set texts are
// trimmed. False when the path does not resolve or the value is refused;
// never raises.
bool SetPropertyText(QObject* object, const QString& path, const QVariant& value);

// The object held by the published property (a QObject pointer), or none.
QObject* GetObjectProperty(const QObject* object, const QString& name);

// Applies one assignment of a language package to a component: the whole
// path grammar above. False when the path does not resolve, the property
// does not exist or the value is refused; nothing is changed then.
bool ApplyPropertyPath(QObject* component, const QString& path, const QString& value);

// The collection protocol described above.
bool IsCollection(const QObject* object);
int CollectionCount(const QObject* object);
QObject* CollectionItem(const QObject* object, int index);

// The selected item of a combo box (its published ItemIndex, else the Qt
// combo box's current index), kept across changes of its items.
int ComboItemIndex(const QObject* component);
void SetComboItemIndex(QObject* component, int index);
