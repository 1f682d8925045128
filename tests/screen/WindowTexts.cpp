/*
 * Collects the texts a window shows and checks them. interfaceTexts walks the window and its
 * reachable children through Collector, keeping captions, titles, tool tips, tabs, column headers
 * and combo items, and leaving out texts that are data. dataTexts instead gathers what data-aware
 * labels and edits and the first rows of item views show. captionsNotDrawnWhole measures visible
 * labels, buttons, group titles and header columns against the room they get. wrongCharacters and
 * untranslatedEnglish look for characters or words that do not fit the code page's script, with
 * OpenCC conversions for the two Chinese scripts.
 */
#include "WindowTexts.h"

#include <opencc/opencc.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>

#include <map>
#include <memory>
#include <string>

namespace screentest {

namespace {

// Falls back to the class name when the object has no name, so an unnamed label is reported as
// "QLabel".
QString nameOf(const QObject* object)
{
    const QString name = object->objectName();
    return name.isEmpty() ? QString::fromLatin1(object->metaObject()->className()) : name;
}

// Texts that are data: what a data-aware control shows, the colour
// conditions' texts, which the administrator wrote (menu items and filter
// boxes), and the folders a file chooser lists.
bool showsData(const QObject* object)
{
    // The pattern is anchored, so only whole object names match; a valid DataField property alone
    // marks any other data-aware control.
    static const QRegularExpression conditionText(
        QStringLiteral("^(pmColorCondition|mnuColor\\d+|chkColor\\d+|lookInCombo)$"));
    return object->property("DataField").isValid() || conditionText.match(object->objectName()).hasMatch();
}

// A window's title without the company's name in brackets at its end.
QString titleWithoutCompany(const QString& title)
{
    // Only a bracketed group at the very end goes: "Settings[DEMO]" gives "Settings", while a
    // bracket earlier in the title stays.
    static const QRegularExpression company(QStringLiteral("\\[[^\\]]*\\]$"));
    return QString(title).remove(company);
}

// A widget the person can reach: shown, or on a page of a page control
// that is not the current one.
bool reachable(const QWidget* widget, const QWidget* window)
{
    // Climbs from the widget up to the window; a hidden ancestor whose parent is a stacked widget
    // is an inactive page and still counts as reachable.
    for (const QWidget* w = widget; w && w != window; w = w->parentWidget())
        if (w->isHidden() && !qobject_cast<const QStackedWidget*>(w->parentWidget())) return false;
    return true;
}

// Gathers the texts of one window, each keyed "window/object.what", for example
// "frmMain/btnSave.text".
class Collector {
public:
    explicit Collector(QWidget* window) : m_window(window) {}

    // Blank texts and texts of data-showing owners are dropped here, so every add path below gets
    // both rules.
    void add(const QObject* owner, const char* what, const QString& text)
    {
        if (text.trimmed().isEmpty() || showsData(owner)) return;
        m_texts.append(
            {nameOf(m_window) + QLatin1Char('/') + nameOf(owner) + QLatin1Char('.') + QLatin1String(what), text});
    }

    void addMenu(const QMenu* menu)
    {
        add(menu, "title", menu->title());
        for (const QAction* action : menu->actions()) addAction(action);
    }

    void addAction(const QAction* action)
    {
        // A hidden action is skipped together with its submenu.
        if (action->isSeparator() || !action->isVisible()) return;
        add(action, "text", action->text());
        // The tool tip counts only when it is more than the text without its "&": text "&Save"
        // with tip "Save" gives one entry.
        if (action->toolTip() != QString(action->text()).remove(QLatin1Char('&')))
            add(action, "toolTip", action->toolTip());
        if (action->menu()) addMenu(action->menu());
    }

    // Only the first header view found is read, and only its visible sections give column titles.
    void addHeaders(const QAbstractItemView* view)
    {
        const QAbstractItemModel* model = view->model();
        if (!model) return;
        const auto* table = view->findChild<QHeaderView*>();
        if (!table || table->isHidden()) return;
        for (int c = 0; c < model->columnCount(); ++c)
            if (!table->isSectionHidden(c)) add(view, "column", model->headerData(c, Qt::Horizontal).toString());
    }

    // One widget can pass several casts below and then adds a text for each kind it is.
    void addWidget(QWidget* widget)
    {
        add(widget, "toolTip", widget->toolTip());
        if (widget->isWindow()) add(widget, "windowTitle", titleWithoutCompany(widget->windowTitle()));
        if (const auto* button = qobject_cast<QAbstractButton*>(widget)) add(widget, "text", button->text());
        if (const auto* label = qobject_cast<QLabel*>(widget)) add(widget, "text", label->text());
        if (const auto* box = qobject_cast<QGroupBox*>(widget)) add(widget, "title", box->title());
        if (const auto* edit = qobject_cast<QLineEdit*>(widget)) add(widget, "placeholder", edit->placeholderText());
        if (const auto* tabs = qobject_cast<QTabBar*>(widget))
            for (int i = 0; i < tabs->count(); ++i) add(widget, "tab", tabs->tabText(i));
        if (const auto* view = qobject_cast<QAbstractItemView*>(widget)) addHeaders(view);
        // Only fixed combo boxes give their items; an editable one takes what the person types.
        if (const auto* combo = qobject_cast<QComboBox*>(widget); combo && !combo->isEditable())
            for (int i = 0; i < combo->count(); ++i) add(widget, "item", combo->itemText(i));
        for (const QAction* action : widget->actions()) addAction(action);
        if (const auto* menu = qobject_cast<QMenu*>(widget)) addMenu(menu);
    }

    // Moves the list out, so the collector holds nothing worth taking afterwards.
    QList<ShownText> take() { return std::move(m_texts); }

private:
    QWidget* m_window;
    QList<ShownText> m_texts;
};

// The size a caption takes drawn on one line in the widget's font, "&x"
// drawn as an underlined x.
QSize drawnSize(const QWidget* widget, const QString& text)
{
    // TextShowMnemonic measures "&Save" as an underlined "Save" and "&&" as one "&".
    return widget->fontMetrics().size(Qt::TextSingleLine | Qt::TextShowMnemonic, text);
}

// "&" followed by anything but "&": an accelerator mark.
bool hasAccelerator(const QString& text)
{
    // "&&" is skipped as a pair, so "A && B" has no mark while "&File" has; a lone "&" at the end
    // is not counted.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) continue;
        if (text[i + 1] != QLatin1Char('&')) return true;
        ++i;
    }
    return false;
}

// Builds a fault line such as: frm/lbl "Name": needs 80x16, has 60x16.
QString describe(const QWidget* window, const QWidget* widget, const QString& text, const QString& why)
{
    return nameOf(window) + QLatin1Char('/') + nameOf(widget) + QStringLiteral(" \"") + text + QStringLiteral("\": ") +
           why;
}

void checkLabel(const QWidget* window, const QLabel* label, QStringList& faults)
{
    const QString text = label->text();
    // Wrapped and rich-text labels are skipped, since a single-line measurement says nothing about
    // them.
    if (text.isEmpty() || label->wordWrap() || Qt::mightBeRichText(text)) return;
    // Without a buddy, a label shows the "&" itself instead of underlining the next letter.
    if (hasAccelerator(text) && !label->buddy())
        faults << describe(window, label, text, QStringLiteral("draws the \"&\" of its accelerator"));
    const QSize needed = drawnSize(label, text);
    // The room is the contents rectangle less the label's margin on every side.
    const QRect room = label->contentsRect().marginsRemoved(
        QMargins(label->margin(), label->margin(), label->margin(), label->margin()));
    if (needed.width() > room.width() || needed.height() > room.height())
        faults << describe(window, label, text,
                           QStringLiteral("needs %1x%2, has %3x%4")
                               .arg(needed.width())
                               .arg(needed.height())
                               .arg(room.width())
                               .arg(room.height()));
}

void checkButton(const QWidget* window, const QAbstractButton* button, QStringList& faults)
{
    const QString text = button->text();
    // Buttons with an icon and tool buttons are not measured.
    if (text.isEmpty() || !button->icon().isNull() || qobject_cast<const QToolButton*>(button)) return;
    QSize needed = button->sizeHint();
    // For a push button, the text width plus the style's button margin on both sides replaces the
    // size hint.
    if (qobject_cast<const QPushButton*>(button))  // its hint has a least width; the text needs less
        needed = drawnSize(button, text) +
                 QSize(2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button), 0);
    if (needed.width() > button->width() || needed.height() > button->height())
        faults << describe(window, button, text,
                           QStringLiteral("needs %1x%2, has %3x%4")
                               .arg(needed.width())
                               .arg(needed.height())
                               .arg(button->width())
                               .arg(button->height()));
}

void checkGroup(const QWidget* window, const QGroupBox* group, QStringList& faults)
{
    const QString title = group->title();
    if (title.isEmpty()) return;
    const int needed = drawnSize(group, title).width();
    if (needed > group->width())
        faults << describe(window, group, title,
                           QStringLiteral("title needs %1, has %2").arg(needed).arg(group->width()));
}

void checkColumns(const QWidget* window, const QAbstractItemView* view, QStringList& faults)
{
    const auto* header = qobject_cast<const QHeaderView*>(view->findChild<QHeaderView*>());
    // Only a visible horizontal header is checked.
    if (!header || !header->isVisible() || !view->model() || header->orientation() != Qt::Horizontal) return;
    for (int c = 0; c < view->model()->columnCount(); ++c) {
        if (header->isSectionHidden(c)) continue;
        const QString title = view->model()->headerData(c, Qt::Horizontal).toString();
        // The title's plain advance width is compared with the section size, with no room counted
        // for padding.
        const int needed = header->fontMetrics().horizontalAdvance(title);
        if (needed > header->sectionSize(c))
            faults << describe(
                window, view, title,
                QStringLiteral("column %1 needs %2, has %3").arg(c).arg(needed).arg(header->sectionSize(c)));
    }
}

// An OpenCC converter, closed at exit (the leak check would report it).
struct OpenccHandle {
    // A failed opencc_open leaves (opencc_t)-1 here; the destructor closes only a real converter
    // when the static map is destroyed.
    opencc_t handle = nullptr;
    ~OpenccHandle()
    {
        if (handle && handle != reinterpret_cast<opencc_t>(-1)) opencc_close(handle);
    }
};

// One OpenCC converter per configuration, opened once.
QString converted(const char* config, const QString& text)
{
    // Keyed by configuration name; a failed open keeps -1 and is not retried, so every later text
    // comes back unconverted.
    static std::map<std::string, OpenccHandle> converters;
    opencc_t& handle = converters[config].handle;
    if (!handle) handle = opencc_open(config);
    if (handle == reinterpret_cast<opencc_t>(-1)) return text;
    const QByteArray utf8 = text.toUtf8();
    // The result belongs to OpenCC and is freed with its own function once it has been copied into
    // a QString.
    char* result = opencc_convert_utf8(handle, utf8.constData(), size_t(utf8.size()));
    if (!result) return text;
    const QString out = QString::fromUtf8(result);
    opencc_convert_utf8_free(result);
    return out;
}

// The characters of `text` that `other` (the same text converted) does not keep.
QString changedCharacters(const QString& text, const QString& other)
{
    // Texts of different lengths cannot be paired character by character, so the whole text is
    // returned.
    if (text == other) return {};
    if (text.size() != other.size()) return text;
    QString changed;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] != other[i]) changed += text[i];
    return changed;
}

}  // namespace

// The window itself comes first; menus are taken even while hidden, since a popup menu stays
// hidden until it opens.
QList<ShownText> interfaceTexts(QWidget* window)
{
    Collector collector(window);
    collector.addWidget(window);
    for (QWidget* widget : window->findChildren<QWidget*>())
        if (reachable(widget, window) || qobject_cast<QMenu*>(widget)) collector.addWidget(widget);
    return collector.take();
}

// Keys here carry no property suffix, only "window/object".
QList<ShownText> dataTexts(QWidget* window)
{
    constexpr int kRows = 200;
    QList<ShownText> texts;
    const auto add = [&](const QObject* owner, const QString& text) {
        if (!text.trimmed().isEmpty()) texts.append({nameOf(window) + QLatin1Char('/') + nameOf(owner), text});
    };
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!reachable(widget, window)) continue;
        const auto* view = qobject_cast<QAbstractItemView*>(widget);
        // Header views are item views too; they are left out here, and their titles belong to
        // interfaceTexts.
        if (view && view->model() && !qobject_cast<const QHeaderView*>(view)) {
            const QAbstractItemModel* model = view->model();
            // At most kRows (200) rows of each model are read, all of their columns.
            for (int r = 0; r < qMin(kRows, model->rowCount()); ++r)
                for (int c = 0; c < model->columnCount(); ++c) add(view, model->index(r, c).data().toString());
        }
        // Besides item views, only labels and line edits that carry a DataField give texts.
        if (!widget->property("DataField").isValid()) continue;
        if (const auto* label = qobject_cast<QLabel*>(widget)) add(widget, label->text());
        if (const auto* edit = qobject_cast<QLineEdit*>(widget)) add(widget, edit->text());
    }
    return texts;
}

QStringList captionsNotDrawnWhole(QWidget* window)
{
    QStringList faults;
    // A window title has no accelerators, so any single "&" in it would show.
    if (hasAccelerator(window->windowTitle()))
        faults << describe(window, window, window->windowTitle(), QStringLiteral("a title draws every \"&\""));
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // Unlike the text collectors, only widgets visible now are measured; inactive pages are
        // not.
        if (!widget->isVisible()) continue;
        if (const auto* label = qobject_cast<QLabel*>(widget)) checkLabel(window, label, faults);
        if (const auto* button = qobject_cast<QAbstractButton*>(widget)) checkButton(window, button, faults);
        if (const auto* group = qobject_cast<QGroupBox*>(widget)) checkGroup(window, group, faults);
        if (const auto* view = qobject_cast<QAbstractItemView*>(widget)) checkColumns(window, view, faults);
    }
    return faults;
}

// "950" gives Traditional and "936" Simplified; every other code page, "437" for one, is taken as
// English.
Script scriptOfCodePage(const QString& codePage)
{
    if (codePage == QLatin1String("950")) return Script::Traditional;
    if (codePage == QLatin1String("936")) return Script::Simplified;
    return Script::English;
}

QString wrongCharacters(const QString& text, Script script)
{
    switch (script) {
    case Script::English: {
        // Han characters, CJK punctuation and full-width forms.
        static const QRegularExpression chinese(QStringLiteral("[\\p{Han}\\x{3000}-\\x{303F}\\x{FF00}-\\x{FFEF}]"));
        QString found;
        for (auto it = chinese.globalMatch(text); it.hasNext();) found += it.next().captured();
        return found;
    }
    // Characters that s2tw changes are simplified forms in a traditional text; tw2s does the same
    // for a simplified one.
    case Script::Traditional: return changedCharacters(text, converted("s2tw.json", text));
    case Script::Simplified: return changedCharacters(text, converted("tw2s.json", text));
    }
    return {};
}

QString untranslatedEnglish(const QString& text)
{
    // Any Han character marks the text as translated and it is let through.
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    // A word is a letter followed by at least two lowercase letters: "Save" matches, while "OK",
    // "ID" and "UDF01" do not.
    static const QRegularExpression word(QStringLiteral("\\b[A-Za-z][a-z]{2,}\\b"));
    // The comparison operators of a query are written as in SQL everywhere.
    if (text.contains(han) || text == QLatin1String("like")) return {};
    QStringList words;
    // The "&" is taken out first, so "&Cancel" is found as "Cancel".
    for (auto it = word.globalMatch(QString(text).remove(QLatin1Char('&'))); it.hasNext();)
        words << it.next().captured();
    return words.join(QLatin1Char(' '));
}

}  // namespace screentest
