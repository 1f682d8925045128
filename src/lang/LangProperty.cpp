/*
 * Sets properties named by dotted paths from language packages on live objects. ApplyPropertyPath
 * splits a path such as "ListView1.Columns_2.Caption" into segments and walks all but the last
 * through a Target. A Target can stand for an object, a font property, a list or tree item, or a
 * list-view column. setOnTarget then writes the last segment's text the way that kind of target
 * accepts. Text is converted according to the property's type: enum and flag names, colour and
 * cursor identifiers, Boolean words, line lists, colours and font members. SetPropertyText is a
 * narrower walk that follows only object and font steps.
 */
#include "lang/LangProperty.h"

#include "lang/FontCharset.h"
#include "lang/LangIdentifiers.h"
#include "platform/core/Component.h"

#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QHeaderView>
#include <QListWidget>
#include <QMetaEnum>
#include <QMetaMethod>
#include <QTreeWidget>
#include <QWidget>

namespace {

// Where a path has led so far.
struct Target {
    // The kind decides which of the fields below are meaningful. A default Target has kind None,
    // which is how each step reports a dead end.
    enum class Kind { None, Object, Font, ListItem, TreeNode, ListColumn };
    Kind kind = Kind::None;
    QObject* object = nullptr;            // the object, the font's holder, or the view
    QString fontProperty;                 // Font: the holder's QFont property
    QListWidgetItem* listItem = nullptr;  // ListItem in a QListWidget
    QTreeWidgetItem* treeItem = nullptr;  // ListItem in a list view, TreeNode
    int column = -1;                      // ListColumn

    static Target make(Kind kind, QObject* object)
    {
        Target target;
        target.kind = kind;
        target.object = object;
        return target;
    }
    // A null object gives an unresolved Target, so a missing child ends the walk.
    static Target ofObject(QObject* object) { return object ? make(Kind::Object, object) : Target{}; }
    bool resolved() const { return kind != Kind::None; }
};

// For "Items_3": base "Items", index 3. For "Lines_x": base "Lines_x", index -1, hasUnderscore
// true. For "Caption": hasUnderscore is false.
struct Segment {
    QString base;    // the name before the first "_", or the whole segment
    int index = -1;  // the number after the first "_", -1 when there is none
    bool hasUnderscore = false;
};

Segment parseSegment(const QString& segment)
{
    const qsizetype underscore = segment.indexOf(QLatin1Char('_'));
    if (underscore < 0) return {segment, -1, false};
    bool ok = false;
    const int index = segment.mid(underscore + 1).toInt(&ok);
    // A suffix that is empty, non-numeric or negative keeps the whole segment as base. That way
    // "Btn_OK" as the last segment is still used whole as a property name.
    if (!ok || index < 0) return {segment, -1, true};
    return {segment.left(underscore), index, true};
}

bool sameName(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Turns CRLF into LF, splits on LF and drops one trailing empty line, so "a\r\nb\r\n" gives ["a",
// "b"] and empty text gives an empty list.
QStringList textLines(const QString& text)
{
    QString normalized = text;
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = normalized.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// A QListWidget, or a QTreeWidget that also inherits TListView, counts as a list view with items
// and columns. Any other QTreeWidget is a tree whose Items index nodes.
bool isListView(const QObject* object)
{
    return qobject_cast<const QListWidget*>(object) ||
           (qobject_cast<const QTreeWidget*>(object) && object->inherits("TListView"));
}

// The n-th node of a tree counting every node from the top, depth first.
QTreeWidgetItem* nodeAt(QTreeWidget* tree, int index)
{
    // Depth-first via the iterator: for a root with two children followed by a second root, index
    // 3 is the second root. An index past the last node gives null.
    int position = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it, ++position)
        if (position == index) return *it;
    return nullptr;
}

// --- one step of a path ---------------------------------------------------

Target objectStep(const Target& from, const QString& name)
{
    // Only an object can have named children. An object-valued property is tried before a font
    // property. The font step records the name the property is published under rather than the
    // text of the path.
    if (from.kind != Target::Kind::Object) return {};
    if (QObject* child = GetObjectProperty(from.object, name)) return Target::ofObject(child);
    if (qx::hasProperty(from.object, name, QMetaType::fromType<QFont>())) {
        Target font = Target::make(Target::Kind::Font, from.object);
        font.fontProperty = QString::fromLatin1(qx::publishedProperty(from.object, name).name());
        return font;
    }
    return {};
}

// "Items_<n>" or "Columns_<n>" inside a path.
Target indexedStep(const Target& from, const Segment& segment)
{
    // Collections are checked before the widget types. For a collection, both Items_n and
    // Columns_n index its items.
    if (from.kind != Target::Kind::Object) return {};
    QObject* object = from.object;
    const bool items = sameName(segment.base, "Items");
    if (IsCollection(object)) {
        // An index beyond the items leaves the path at the collection.
        if (segment.index < CollectionCount(object)) return Target::ofObject(CollectionItem(object, segment.index));
        return from;
    }
    if (auto* list = qobject_cast<QListWidget*>(object)) {
        // A list widget has items only, so Columns_n, or an index past its count, ends the walk.
        if (!items || segment.index >= list->count()) return {};
        Target item = Target::make(Target::Kind::ListItem, object);
        item.listItem = list->item(segment.index);
        return item;
    }
    if (auto* tree = qobject_cast<QTreeWidget*>(object)) {
        if (isListView(tree)) {
            // A list view takes Items_n among top-level items only, while Columns_n selects a
            // header column checked against columnCount.
            if (items && segment.index < tree->topLevelItemCount()) {
                Target item = Target::make(Target::Kind::ListItem, object);
                item.treeItem = tree->topLevelItem(segment.index);
                return item;
            }
            if (!items && segment.index < tree->columnCount()) {
                Target column = Target::make(Target::Kind::ListColumn, object);
                column.column = segment.index;
                return column;
            }
            return {};
        }
        // Any other tree accepts Items_n only, numbered across all its nodes by nodeAt.
        QTreeWidgetItem* node = items ? nodeAt(tree, segment.index) : nullptr;
        if (!node) return {};
        Target target = Target::make(Target::Kind::TreeNode, object);
        target.treeItem = node;
        return target;
    }
    // Any other object takes the base as a plain name, so "Items_1" on it behaves like "Items".
    return objectStep(from, segment.base);
}

// --- setting the last segment ---------------------------------------------

// "[fsBold, fsItalic]" or "fsBold,fsItalic" as a list of identifiers.
QStringList setElements(const QString& text)
{
    // Brackets are optional and empty parts are dropped, so "[]" and "" both give an empty list.
    QString inner = text.trimmed();
    if (inner.startsWith(QLatin1Char('['))) inner.remove(0, 1);
    if (inner.endsWith(QLatin1Char(']'))) inner.chop(1);
    QStringList elements;
    for (const QString& part : inner.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!part.trimmed().isEmpty()) elements << part.trimmed();
    return elements;
}

// Charset constant names, trimmed and case-insensitive, or else a number: "gb2312_charset" gives
// 134 and "$88" gives 136.
std::optional<int> charsetValue(const QString& text)
{
    static const QHash<QString, int> names = {
        {QStringLiteral("ANSI_CHARSET"), 0},          {QStringLiteral("DEFAULT_CHARSET"), 1},
        {QStringLiteral("SYMBOL_CHARSET"), 2},        {QStringLiteral("GB2312_CHARSET"), 134},
        {QStringLiteral("CHINESEBIG5_CHARSET"), 136}, {QStringLiteral("OEM_CHARSET"), 255},
    };
    const auto it = names.constFind(text.trimmed().toUpper());
    if (it != names.constEnd()) return *it;
    return NumberText(text);
}

// Charset and Color live outside the QFont. The charset is stored through SetFontCharset, and the
// colour becomes the text roles of the holder widget's palette. The other members edit a copy of
// the font property and write it back with one setProperty, so a rejected value leaves the font
// unchanged.
bool setFontMember(QObject* holder, const QString& fontProperty, const QString& member, const QString& text)
{
    if (sameName(member, "Charset")) {
        const auto charset = charsetValue(text);
        if (!charset) return false;
        SetFontCharset(holder, fontProperty, *charset);
        return true;
    }
    if (sameName(member, "Color")) {
        auto* widget = qobject_cast<QWidget*>(holder);
        const QColor color = ColorTextToQColor(text);
        if (!widget || !color.isValid()) return false;
        QPalette palette = widget->palette();
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) palette.setColor(role, color);
        widget->setPalette(palette);
        return true;
    }
    QFont font = qx::getProperty(holder, fontProperty).value<QFont>();
    if (sameName(member, "Name")) {
        if (text.trimmed().isEmpty()) return false;
        font.setFamily(text.trimmed());
    } else if (sameName(member, "Size") || sameName(member, "Height")) {
        // Zero or non-numeric text is refused; for example, "-12" as Height sets pixel size 12.
        const auto number = NumberText(text);
        if (!number || *number == 0) return false;
        // A size is in points; a height in pixels (negative: the character
        // height without the leading, which is what Qt's pixel size means).
        if (sameName(member, "Size"))
            font.setPointSize(std::abs(*number));
        else
            font.setPixelSize(std::abs(*number));
    } else if (sameName(member, "Style")) {
        // Any unknown style name refuses the whole value. Otherwise the listed styles become the
        // exact new set, so "[]" clears bold, italic, underline and strike-out.
        const QStringList styles = setElements(text);
        for (const QString& style : styles)
            if (!QStringList{"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}.contains(style, Qt::CaseInsensitive))
                return false;
        font.setBold(styles.contains(QStringLiteral("fsBold"), Qt::CaseInsensitive));
        font.setItalic(styles.contains(QStringLiteral("fsItalic"), Qt::CaseInsensitive));
        font.setUnderline(styles.contains(QStringLiteral("fsUnderline"), Qt::CaseInsensitive));
        font.setStrikeOut(styles.contains(QStringLiteral("fsStrikeOut"), Qt::CaseInsensitive));
    } else {
        return false;
    }
    return qx::setProperty(holder, fontProperty, font);
}

// An int value is written as it is; any other value is matched as text against the enum's keys.
// For a flag, "[a, b]" is joined to "a|b" for keysToValue, and an empty set writes 0.
bool setEnumProperty(QObject* object, const QMetaProperty& property, const QVariant& value)
{
    if (value.typeId() == QMetaType::Int) return property.write(object, value);
    const QMetaEnum meta = property.enumerator();
    bool ok = false;
    int number = 0;
    if (meta.isFlag()) {
        const QStringList elements = setElements(value.toString());
        number =
            elements.isEmpty() ? (ok = true, 0) : meta.keysToValue(elements.join(QLatin1Char('|')).toLatin1(), &ok);
    } else {
        number = meta.keyToValue(value.toString().trimmed().toLatin1(), &ok);
    }
    return ok && property.write(object, number);
}

// Properties whose names end in Color or Cursor first try the identifier tables, so "clRed" writes
// 0x0000FF. Every property then falls back to NumberText.
bool setIntProperty(QObject* object, const QMetaProperty& property, const QString& text)
{
    const QString name = QString::fromLatin1(property.name());
    std::optional<int> number;
    if (name.endsWith(QLatin1String("Color"), Qt::CaseInsensitive))
        number = ColorIdentToInt(text);
    else if (name.endsWith(QLatin1String("Cursor"), Qt::CaseInsensitive))
        number = CursorIdentToInt(text);
    if (!number) number = NumberText(text);
    return number && property.write(object, *number);
}

// Only True or False in any case, or 1 and 0, are accepted; anything else writes nothing.
bool setBoolProperty(QObject* object, const QMetaProperty& property, const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || trimmed == QLatin1String("1"))
        return property.write(object, true);
    if (trimmed.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || trimmed == QLatin1String("0"))
        return property.write(object, false);
    return false;
}

// The property's declared type picks the parser, and a missing or unwritable property is refused.
// Types not listed go to qx::setProperty with the raw value.
bool setObjectProperty(QObject* object, const QString& name, const QVariant& value)
{
    const QMetaProperty property = qx::publishedProperty(object, name);
    if (!property.isValid() || !property.isWritable()) return false;
    if (property.isEnumType()) return setEnumProperty(object, property, value);
    const QString text = value.toString();
    switch (property.metaType().id()) {
    case QMetaType::Int: return setIntProperty(object, property, text);
    case QMetaType::Bool: return setBoolProperty(object, property, text);
    case QMetaType::QStringList: return property.write(object, textLines(text));
    case QMetaType::QColor: {
        const QColor color = ColorTextToQColor(text);
        return color.isValid() && property.write(object, color);
    }
    default: return qx::setProperty(object, name, value);
    }
}

// Line `index` of a string-list property, adding empty lines up to it.
bool setListLine(QObject* object, const QString& name, int index, const QString& text)
{
    // Pads with empty strings, so Lines_5 on a two-line list gives six lines with the text last.
    if (!qx::hasProperty(object, name, QMetaType::fromType<QStringList>())) return false;
    QStringList lines = qx::getProperty(object, name).toStringList();
    while (lines.size() <= index) lines.append(QString());
    lines[index] = text;
    return qx::setProperty(object, name, lines);
}

// wholeName is the last segment's base when that segment carries an index, and otherwise the whole
// segment. Item captions go to a QListWidgetItem's text or to column 0 of a list-view item.
bool setOnTarget(const Target& target, const Segment& last, const QString& wholeName, const QString& text)
{
    switch (target.kind) {
    case Target::Kind::Object:
        // An indexed last segment such as "Lines_2" edits one line of a string-list property.
        if (last.index >= 0) return setListLine(target.object, last.base, last.index, text);
        return setObjectProperty(target.object, wholeName, text);
    case Target::Kind::Font: return setFontMember(target.object, target.fontProperty, wholeName, text);
    case Target::Kind::ListItem:
        if (!sameName(wholeName, "Caption")) return false;
        if (target.listItem)
            target.listItem->setText(text);
        else
            target.treeItem->setText(0, text);
        return true;
    case Target::Kind::TreeNode:
        if (!sameName(wholeName, "Text")) return false;
        target.treeItem->setText(0, text);
        return true;
    case Target::Kind::ListColumn: {
        // ListColumn targets are only built in indexedStep for a QTreeWidget, which is what this
        // cast relies on.
        auto* tree = static_cast<QTreeWidget*>(target.object);
        if (sameName(wholeName, "Caption")) {
            tree->headerItem()->setText(target.column, text);
            return true;
        }
        if (sameName(wholeName, "Width")) {
            const auto width = NumberText(text);
            if (!width) return false;
            tree->setColumnWidth(target.column, *width);
            return true;
        }
        return false;
    }
    case Target::Kind::None: return false;
    }
    return false;
}

}  // namespace

// A collection is any object with a Count property and a published one-argument Item method;
// indexedStep checks for this before the widget types.
bool IsCollection(const QObject* object)
{
    return object && qx::hasProperty(object, QStringLiteral("Count")) &&
           qx::publishedMethod(object, QStringLiteral("Item"), 1).isValid();
}

int CollectionCount(const QObject* object)
{
    return qx::getProperty(object, QStringLiteral("Count")).toInt();
}

// Calls Item(index) and returns the result as an object. It gives null when the call fails or the
// result holds no object.
QObject* CollectionItem(const QObject* object, int index)
{
    QVariantList args{index};
    QVariant result;
    if (!qx::invokeMethod(const_cast<QObject*>(object), QStringLiteral("Item"), args, &result)) return nullptr;
    return result.value<QObject*>();
}

// Null unless the property holds a QObject pointer, so plain-valued properties are never walked
// into.
QObject* GetObjectProperty(const QObject* object, const QString& name)
{
    const QMetaProperty property = qx::publishedProperty(object, name);
    if (!property.isValid() || !(property.metaType().flags() & QMetaType::PointerToQObject)) return nullptr;
    return property.read(object).value<QObject*>();
}

// Unlike ApplyPropertyPath, intermediate segments here are plain names only, with no Items_n or
// Columns_n. The value stays a QVariant, so an int reaches enum properties unchanged.
bool SetPropertyText(QObject* object, const QString& path, const QVariant& value)
{
    const QStringList segments = path.split(QLatin1Char('.'));
    Target target = Target::ofObject(object);
    for (qsizetype i = 0; i + 1 < segments.size() && target.resolved(); ++i) target = objectStep(target, segments[i]);
    if (!target.resolved()) return false;
    // Here the last segment names a font member, as in "Font.Size".
    if (target.kind == Target::Kind::Font)
        return setFontMember(target.object, target.fontProperty, segments.last(), value.toString());
    if (target.kind != Target::Kind::Object) return false;
    return setObjectProperty(target.object, segments.last(), value);
}

bool ApplyPropertyPath(QObject* component, const QString& path, const QString& value)
{
    const QStringList segments = path.split(QLatin1Char('.'));
    Target target = Target::ofObject(component);
    // Walk every segment but the last; a segment that leads nowhere drops
    // the whole assignment rather than setting the last property on
    // whatever object the walk had reached.
    for (qsizetype i = 0; i + 1 < segments.size(); ++i) {
        const Segment segment = parseSegment(segments[i]);
        if (!segment.hasUnderscore) {
            target = objectStep(target, segment.base);
        } else if (segment.index < 0 || !(sameName(segment.base, "Items") || sameName(segment.base, "Columns"))) {
            target = {};
        } else {
            target = indexedStep(target, segment);
        }
        if (!target.resolved()) return false;
    }
    const Segment last = parseSegment(segments.last());
    // For "Lines_2" the name is "Lines"; for "Btn_OK" or "Caption" it is the segment itself.
    const QString name = last.index >= 0 ? last.base : segments.last();
    return setOnTarget(target, last, name, value);
}

// A published ItemIndex property is preferred; otherwise a QComboBox gives its currentIndex and
// anything else gives -1.
int ComboItemIndex(const QObject* component)
{
    const QVariant published = qx::getProperty(component, QStringLiteral("ItemIndex"));
    if (published.isValid()) return published.toInt();
    if (auto* combo = qobject_cast<const QComboBox*>(component)) return combo->currentIndex();
    return -1;
}

void SetComboItemIndex(QObject* component, int index)
{
    // When writing ItemIndex reports failure, a QComboBox is set directly; for any other object
    // nothing happens.
    if (qx::setProperty(component, QStringLiteral("ItemIndex"), index)) return;
    if (auto* combo = qobject_cast<QComboBox*>(component)) combo->setCurrentIndex(index);
}
