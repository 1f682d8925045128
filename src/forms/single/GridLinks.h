#pragma once
// Links from the columns of a browse grid to other programs (ADMMR): the
// columns with link definitions are drawn as links; with Ctrl held over a
// filled cell of one the pointer becomes a hand, and a click starts the
// target program with a condition built from the clicked record.

#include "query/LinkCondition.h"

#include <QObject>
#include <QStringList>

#include <functional>

class TFDBGrid;

class TGridLinks : public QObject {
public:
    struct Context {
        // SimpleSql: the rows of a statement, cells as texts.
        std::function<QList<QStringList>(const QString& statement, const QString& fields)> query;
        std::function<void(const QString& program, const QString& condition)> runProgram;
        std::function<bool()> browsing;
        QString programCode;
        int serverSqlType = 0;
        QString hint;  // "hold Ctrl and click to follow the link"
        // The hint of a row away from links (its colour condition's text).
        std::function<QString(int row)> rowHint;
    };

    TGridLinks(TFDBGrid* grid, Context context, QObject* owner);

    // What the form knows only once it is connected; set before Load.
    Context& Settings() { return m_context; }
    // Reads which fields of the program have link definitions.
    void Load();
    bool IsLinkField(const QString& fieldName) const;
    bool Armed() const { return m_armed; }
    void Disarm();
    // Follows the link of the grid's current column for the current record.
    void Follow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PointerMoved(const QPoint& at, Qt::KeyboardModifiers modifiers);
    bool Pressed(const QPoint& at, Qt::MouseButton button);
    QList<LinkDefinition> DefinitionsOf(const QString& fieldName) const;
    QString RecordValue(const QString& fieldName) const;

    TFDBGrid* m_grid;
    // Compared by identity only: while the grid is destroyed its viewport
    // still sends events, and the grid may no longer be asked for it.
    const QObject* m_gridViewport = nullptr;
    Context m_context;
    QStringList m_linkFields;  // upper-cased
    bool m_armed = false;
};
