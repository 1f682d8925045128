#pragma once
// The parts the history windows share: their lists (read-only, whole rows
// selected, one line per row, columns titled from a language text "a,b,c")
// and the restore and close buttons at their foot.

#include <QString>
#include <QStringList>

class QObject;
class QRect;
class QTreeWidget;
class QWidget;
class TDialogButton;

QTreeWidget* CreateHistoryList(QWidget* Parent, QObject* Owner, const char* Name, const QRect& Place);
// Titles the columns; each is at least as wide as its title.
void SetHistoryListColumns(QTreeWidget& List, const QStringList& Titles);
// The list's rows, each a row of texts, in place of those it had; the
// first becomes current.
void SetHistoryListRows(QTreeWidget& List, const QList<QStringList>& Rows);

struct THistoryButtons {
    TDialogButton* restore = nullptr;  // disabled until a row may be restored
    TDialogButton* close = nullptr;    // Esc, ends the window
};
// The two buttons at the foot of Dialog (its right edge, Top down).
THistoryButtons CreateHistoryButtons(QWidget* Dialog, int Top, const QString& RestoreCaption);
