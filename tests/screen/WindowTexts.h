#pragma once
// What a window says to the person: its interface texts (title, captions,
// hints, group and tab titles, list entries, column titles, menus) and the
// captions it does not draw whole. The cells of lists and grids and the
// contents of edits are data, not interface, and are left out.

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace screentest {

struct ShownText {
    QString where;  // window/object.property
    QString text;
};

// Every interface text of the window and of what it holds, its menus too.
QList<ShownText> interfaceTexts(QWidget* window);

// The data the window shows from the database: the cells of its lists and
// grids (the first rows) and the texts of its data-aware controls.
QList<ShownText> dataTexts(QWidget* window);

// The captions of the window's shown controls that are cut (wider than
// their control), clipped (taller than it) or draw an accelerator's "&" as
// a character, one line each.
QStringList captionsNotDrawnWhole(QWidget* window);

// The language a text must be in, by the interface code page.
enum class Script { Simplified, Traditional, English };
Script scriptOfCodePage(const QString& codePage);

// Why the text is not in the script: the characters that do not belong
// (Chinese in English; simplified-only forms in traditional, found by
// OpenCC's s2tw; traditional-only forms in simplified, by tw2s); empty when
// it is.
QString wrongCharacters(const QString& text, Script script);

// The English words of a text that has no Chinese at all, which on a
// Chinese interface is a text left untranslated (key names such as "F2" or
// "Ctrl" are not words); empty otherwise.
QString untranslatedEnglish(const QString& text);

}  // namespace screentest
