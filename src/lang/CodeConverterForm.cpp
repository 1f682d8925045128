// Converting the texts of a whole form for the interface.
//
// Property groups, each converted when the component publishes a property
// of that name and type: "Font" and "TitleFont" (QFont: the mode's font),
// "Caption", "Hint", "ButtonHint" and "Text" (QString), "Items" and "Lines"
// (QStringList), "Panels" (QStringList: one text per status panel),
// "Style" (combo boxes and list boxes become owner-drawn).
//
// Then, by class, the texts that live inside Qt widgets rather than in
// published properties:
//   list view      QListWidget, or a QTreeWidget of a class named TListView:
//                  column captions, item captions and sub-items
//   tab set        QTabBar: tab texts, keeping the current tab
//   combo box      QComboBox without a published Items: item texts,
//                  keeping the selected item
//   menus          QMenu, QMenuBar: texts of their actions and submenus
//                  (actions the form owns as components are converted as
//                  components)
//   DB navigator   a class named TDBNavigator: its published Hints lines
// and with the grids included:
//   tree view      any other QTreeWidget: every node's texts and the header
//   string grids   QTableWidget (the control library's aligned string grid
//                  derives from it): every cell and the row and column
//                  header texts

#include "lang/CodeConverter.h"

#include "lang/LangProperty.h"
#include "lib/CodePages.h"
#include "platform/core/Component.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMetaEnum>
#include <QTabBar>
#include <QTableWidget>
#include <QToolTip>
#include <QTreeWidget>

namespace {

constexpr QChar kFieldSeparator(3);

bool hasTextProperty(const QObject* object, const QString& name)
{
    return qx::hasProperty(object, name, QMetaType::fromType<QString>());
}

bool hasListProperty(const QObject* object, const QString& name)
{
    return qx::hasProperty(object, name, QMetaType::fromType<QStringList>());
}

bool isComboBox(const QObject* object)
{
    return qobject_cast<const QComboBox*>(object) || object->inherits("TCustomComboBox");
}

bool isListBox(const QObject* object)
{
    return qobject_cast<const QListWidget*>(object) || object->inherits("TCustomListBox");
}

bool isListView(const QObject* object)
{
    return qobject_cast<const QListWidget*>(object) ||
           (qobject_cast<const QTreeWidget*>(object) && object->inherits("TListView"));
}

// The owner-drawn style a combo box or list box takes, or empty.
QString ownerDrawStyle(const QObject* component, const QString& style)
{
    if (isComboBox(component)) {
        if (style == QLatin1String("csDropDown")) return QStringLiteral("csOwnerDrawVariable");
        if (style == QLatin1String("csDropDownList")) return QStringLiteral("csOwnerDrawFixed");
    } else if (isListBox(component) && style == QLatin1String("lbStandard")) {
        return QStringLiteral("lbOwnerDrawFixed");
    }
    return {};
}

QString styleText(const QObject* component)
{
    const QMetaProperty property = qx::publishedProperty(component, QStringLiteral("Style"));
    if (!property.isValid()) return {};
    const QVariant value = property.read(component);
    if (property.isEnumType()) return QString::fromLatin1(property.enumerator().valueToKey(value.toInt()));
    return value.toString();
}

}  // namespace

const QString* TCodeConverter::skipLineOf(const QObject* component, const QString& skipMode) const
{
    if (skipMode.isEmpty()) return nullptr;
    const QString name = component->objectName().toUpper();
    for (const QString& line : m_skipList)
        if (line.section(kFieldSeparator, 0, 0).toUpper() == name) return &line;
    return nullptr;
}

void TCodeConverter::convertGroups(QObject* component, const QString& skippedGroups)
{
    const int mode = UIConvertMode();
    auto wanted = [&](const char* group) { return !skippedGroups.contains(QLatin1String(group), Qt::CaseInsensitive); };
    for (const char* font : {"Font", "TitleFont"})
        if (wanted(font)) SetModeFont(mode, component, QLatin1String(font));
    for (const char* text : {"Caption", "Hint", "ButtonHint", "Text"}) {
        const QString name = QLatin1String(text);
        if (wanted(text) && hasTextProperty(component, name))
            qx::setProperty(component, name, ConvertText(mode, qx::getProperty(component, name).toString()));
    }
    for (const char* list : {"Items", "Lines"}) {
        const QString name = QLatin1String(list);
        if (!wanted(list) || !hasListProperty(component, name)) continue;
        const int itemIndex = ComboItemIndex(component);
        // The whole text at once: one call into the library per list.
        const QString text = qx::getProperty(component, name).toStringList().join(QLatin1Char('\n'));
        const QStringList lines = ConvertText(mode, text).split(QLatin1Char('\n'));
        qx::setProperty(component, name, text.isEmpty() ? QStringList() : lines);
        if (isComboBox(component)) SetComboItemIndex(component, itemIndex);
    }
    if (wanted("Style")) {
        const QString style = ownerDrawStyle(component, styleText(component));
        if (!style.isEmpty()) {
            const int itemIndex = ComboItemIndex(component);
            SetPropertyText(component, QStringLiteral("Style"), style);
            if (isComboBox(component)) SetComboItemIndex(component, itemIndex);
        }
    }
    if (wanted("Panels") && hasListProperty(component, QStringLiteral("Panels"))) {
        QStringList panels = qx::getProperty(component, QStringLiteral("Panels")).toStringList();
        for (QString& panel : panels) panel = ConvertText(mode, panel);
        qx::setProperty(component, QStringLiteral("Panels"), panels);
    }
}

namespace {

using Convert = std::function<QString(const QString&)>;

void convertTreeItems(QTreeWidget* tree, const Convert& convert)
{
    QTreeWidgetItem* header = tree->headerItem();
    for (int column = 0; column < header->columnCount(); ++column)
        header->setText(column, convert(header->text(column)));
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        for (int column = 0; column < (*it)->columnCount(); ++column)
            (*it)->setText(column, convert((*it)->text(column)));
}

void convertMenu(QWidget* menu, QObject* form, const Convert& convert)
{
    for (QAction* action : menu->actions()) {
        if (qx::ownerOf(action) != form) action->setText(convert(action->text()));
        if (QMenu* submenu = action->menu()) convertMenu(submenu, form, convert);
    }
}

void convertTable(QTableWidget* table, const Convert& convert)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        if (QTableWidgetItem* header = table->verticalHeaderItem(row)) header->setText(convert(header->text()));
        for (int column = 0; column < table->columnCount(); ++column)
            if (QTableWidgetItem* cell = table->item(row, column)) cell->setText(convert(cell->text()));
    }
    for (int column = 0; column < table->columnCount(); ++column)
        if (QTableWidgetItem* header = table->horizontalHeaderItem(column)) header->setText(convert(header->text()));
}

}  // namespace

void TCodeConverter::convertByClass(QObject* component, QObject* form, bool includeGrids)
{
    const int direction = UIConvertMode();
    if (direction != kBig5ToGB && direction != kGBToBig5) return;
    const Convert convert = [this, direction](const QString& text) { return ConvertText(direction, text); };

    if (auto* list = qobject_cast<QListWidget*>(component)) {
        for (int i = 0; i < list->count(); ++i) list->item(i)->setText(convert(list->item(i)->text()));
    } else if (auto* tree = qobject_cast<QTreeWidget*>(component)) {
        if (isListView(tree) || includeGrids) convertTreeItems(tree, convert);
    } else if (auto* tabs = qobject_cast<QTabBar*>(component)) {
        const int current = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) tabs->setTabText(i, convert(tabs->tabText(i)));
        tabs->setCurrentIndex(current);
    } else if (auto* combo = qobject_cast<QComboBox*>(component)) {
        if (!hasListProperty(combo, QStringLiteral("Items"))) {
            const int current = combo->currentIndex();
            for (int i = 0; i < combo->count(); ++i) combo->setItemText(i, convert(combo->itemText(i)));
            combo->setCurrentIndex(current);
        }
    } else if (qobject_cast<QMenu*>(component) || qobject_cast<QMenuBar*>(component)) {
        convertMenu(static_cast<QWidget*>(component), form, convert);
    } else if (auto* table = qobject_cast<QTableWidget*>(component)) {
        if (includeGrids) convertTable(table, convert);
    } else if (component->inherits("TDBNavigator") && hasListProperty(component, QStringLiteral("Hints"))) {
        QStringList hints = qx::getProperty(component, QStringLiteral("Hints")).toStringList();
        for (QString& hint : hints) hint = convert(hint);
        qx::setProperty(component, QStringLiteral("Hints"), hints);
    }
}

void TCodeConverter::convertFormItself(QWidget* form)
{
    if (CodePageId(SystemCodePage()).isBig5()) {
        if (hasTextProperty(form, QStringLiteral("Caption")))
            qx::setProperty(form, QStringLiteral("Caption"),
                            ConvertText(kGBToBig5, qx::getProperty(form, QStringLiteral("Caption")).toString()));
        else
            form->setWindowTitle(ConvertText(kGBToBig5, form->windowTitle()));
    }
    if (hasTextProperty(form, QStringLiteral("Hint")))
        qx::setProperty(form, QStringLiteral("Hint"),
                        ConvertText(UIConvertMode(), qx::getProperty(form, QStringLiteral("Hint")).toString()));
    // The screen's hint and menu fonts; Qt's tool tips and menus take a new
    // font the next time they are shown.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QFont hintFont = QToolTip::font();
        SetModeFont(UIConvertMode(), hintFont);
        QToolTip::setFont(hintFont);
        QFont menuFont = QApplication::font("QMenu");
        SetModeFont(UIConvertMode(), menuFont);
        QApplication::setFont(menuFont, "QMenu");
    }
}

void TCodeConverter::ConvertForm(QWidget* form, const QString& skipMode, bool includeGrids)
{
    // Form texts are converted only for an interface that needs it.
    if (!form || !m_translator || UIConvertMode() == 0) return;
    convertFormItself(form);
    for (QObject* component : qx::components(form)) {
        if (const QString* line = skipLineOf(component, skipMode)) {
            qx::setProperty(component, QStringLiteral("ParentFont"), false);
            // A line with the name alone keeps every group.
            if (line->contains(kFieldSeparator)) convertGroups(component, line->section(kFieldSeparator, 1));
            continue;
        }
        convertGroups(component, QString());
        convertByClass(component, form, includeGrids);
    }
}

void TCodeConverter::ConvertQBEForm(QWidget* form, const qx::Variant& names, bool includeGrids)
{
    m_skipList.clear();
    if (names.isArray())
        for (const qx::Variant& name : names.toArray().raw()) m_skipList << qx::varToStr(name);
    ConvertForm(form, QStringLiteral("DO"), includeGrids);
}
