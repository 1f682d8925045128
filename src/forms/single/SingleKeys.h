#pragma once
// The keyboard rules of a single-table screen, apart from the widgets that
// carry them out. Pure functions.

#include <QString>
#include <Qt>

#include <optional>

// What a key pressed on the form does to the pages.
enum class SinglePageKey {
    None,
    PreviousPage,  // Ctrl+Shift+Tab, Ctrl+PageUp
    NextPage,      // Ctrl+Tab, Ctrl+PageDown
    ShowRecord     // Enter in the grid of the browse page
};
SinglePageKey SinglePageKeyOf(int key, Qt::KeyboardModifiers modifiers, bool inGrid, bool browsePageActive);

// What Enter typed into a control does.
enum class SingleEnterAction {
    NotHandled,   // a memo, or the record is not being edited: the key goes on
    Save,         // the last control of the record pages
    NextPage,     // the last control of a page, or of a listed radio group
    NextControl,  // inside a radio group that is not listed
    EnterAsTab    // everywhere else: the form's Enter-as-Tab rule
};
struct SingleEnterContext {
    bool memo = false;
    bool editing = false;           // the main dataset is in edit or insert state
    bool lastControl = false;       // the control is the screen's last control
    bool pageLastControl = false;   // the control's name is a page's last control
    bool inRadioGroup = false;      // the control's parent is a radio group
    bool radioGroupListed = false;  // that group's name is a page's last control
};
SingleEnterAction SingleEnterActionFor(const SingleEnterContext& context);

// "+", "*" and "/" open the calculator on a numeric field.
bool IsCalculatorKey(QChar key);

// The text the calculator's answer writes into a field, or none when the
// answer is empty. A field shown as a percentage (display text ending in
// "%" and different from its edit text) takes the answer times 100; an
// answer that is not a number is then left as it is.
std::optional<QString> CalculatorFieldText(const QString& answer, const QString& editText, const QString& displayText);
