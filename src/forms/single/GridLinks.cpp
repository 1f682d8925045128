/*
 * Lets a browse grid's cells act as links to other programs. The constructor watches the grid's
 * viewport. Load reads the program's link fields from ADMMR. Each pointer move sets the tooltip
 * and arms the link only while Ctrl is held over a filled link cell. An armed left press makes the
 * clicked cell current and calls Follow, which reads that field's definitions, picks one from the
 * record's values, builds the condition and runs the target program. Settings has to be filled
 * before Load, because Load uses the program code and the query.
 */
#include "forms/single/GridLinks.h"

#include "query/QueryTexts.h"

#include "controls/FDBGrid.h"
#include "data/WaitCursor.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QMouseEvent>

namespace {

// definitionOf reads positions 1 to 8 of this list, so MR003 to MR010 are kept; MR002 and MR011
// are fetched but not read.
const char* const kDefinitionFields = "MR002,MR003,MR004,MR005,MR006,MR007,MR008,MR009,MR010,MR011";

// QStringList::value gives an empty text for a missing index, so a short row yields empty members
// instead of failing.
LinkDefinition definitionOf(const QStringList& cells)
{
    LinkDefinition d;
    d.selector = cells.value(1);
    d.sourceA = cells.value(2);
    d.sourceB = cells.value(3);
    d.program = cells.value(4);
    d.targetX = cells.value(5);
    d.targetY = cells.value(6);
    d.separator = cells.value(7);
    d.selectorValue = cells.value(8);
    return d;
}

}  // namespace

TGridLinks::TGridLinks(TFDBGrid* grid, Context context, QObject* owner)
    : QObject(owner), m_grid(grid), m_context(std::move(context))
{
    m_gridViewport = m_grid->viewport();
    m_grid->viewport()->installEventFilter(this);
    // Without mouse tracking, MouseMove only arrives while a button is held, and the hint and hand
    // cursor would not follow a plain hover.
    m_grid->viewport()->setMouseTracking(true);
}

void TGridLinks::Load()
{
    // Cleared first so Load can be run again. Names from both MR004 and MR005 count, are stored
    // upper-cased and kept once each.
    m_linkFields.clear();
    const QList<QStringList> rows = m_context.query(
        QStringLiteral("SELECT MR004,MR005 FROM ADMMR WHERE MR001= ") + QuotedSqlText(m_context.programCode),
        QStringLiteral("MR004,MR005"));
    for (const QStringList& row : rows)
        for (const QString& field : row)
            if (!field.isEmpty() && !m_linkFields.contains(field.toUpper())) m_linkFields << field.toUpper();
}

bool TGridLinks::IsLinkField(const QString& fieldName) const
{
    // Trimmed and upper-cased the same way as the stored names, so the match ignores case and
    // blanks.
    return m_linkFields.contains(fieldName.trimmed().toUpper());
}

void TGridLinks::Disarm()
{
    m_armed = false;
    m_grid->viewport()->unsetCursor();
}

bool TGridLinks::eventFilter(QObject* watched, QEvent* event)
{
    // Events of any other watched object pass through untouched.
    if (watched != m_gridViewport) return false;
    if (event->type() == QEvent::MouseMove) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        PointerMoved(mouse->position().toPoint(), mouse->modifiers());
    } else if (event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The press re-checks the pointer first, so Ctrl pressed since the last move still counts.
        // The click is consumed only when a link was followed; otherwise the grid handles it as
        // usual.
        PointerMoved(mouse->position().toPoint(), mouse->modifiers());
        return Pressed(mouse->position().toPoint(), mouse->button());
    }
    return false;
}

void TGridLinks::PointerMoved(const QPoint& at, Qt::KeyboardModifiers modifiers)
{
    // Outside browsing, the tooltip and cursor keep whatever they were last set to.
    if (!m_context.browsing()) return;
    const QModelIndex cell = m_grid->indexAt(at);
    const qx::Field* field = cell.isValid() ? m_grid->GetField(cell.column()) : nullptr;
    // A link column whose shown text is blank is not treated as a link.
    const bool overLink = field && IsLinkField(field->fieldName()) &&
                          !m_grid->model()->data(cell, Qt::DisplayRole).toString().trimmed().isEmpty();
    QString hint = overLink ? m_context.hint : QString();
    // Away from a filled link cell, the row's own hint is shown if one is given.
    if (hint.isEmpty() && cell.isValid() && m_context.rowHint) hint = m_context.rowHint(cell.row());
    m_grid->setToolTip(hint);
    // Example: over a filled link cell without Ctrl, the link hint shows but the cursor stays an
    // arrow; with Ctrl it becomes a hand.
    m_armed = overLink && (modifiers & Qt::ControlModifier);
    if (m_armed)
        m_grid->viewport()->setCursor(Qt::PointingHandCursor);
    else
        m_grid->viewport()->unsetCursor();
}

bool TGridLinks::Pressed(const QPoint& at, Qt::MouseButton button)
{
    if (!m_armed || button != Qt::LeftButton) return false;
    // The clicked record becomes the current one before its link is followed.
    m_grid->setCurrentIndex(m_grid->indexAt(at));
    Follow();
    Disarm();
    return true;
}

QString TGridLinks::RecordValue(const QString& fieldName) const
{
    const qx::ClientDataSet* dataSet = m_grid->DataSet();
    // With no dataset, or no field of that name, the value is an empty text.
    const qx::Field* field = dataSet ? dataSet->findField(fieldName.trimmed()) : nullptr;
    return field ? field->asString() : QString();
}

QList<LinkDefinition> TGridLinks::DefinitionsOf(const QString& fieldName) const
{
    const QString field = QuotedSqlText(fieldName);
    // Matches definitions where the field is either source, MR004 or MR005, in MR011 order.
    const QString statement = QStringLiteral("SELECT * FROM ADMMR AS ADMMR  WHERE MR001=") +
                              QuotedSqlText(m_context.programCode) + QStringLiteral(" and (MR004=") + field +
                              QStringLiteral(" or MR005=") + field + QStringLiteral(")  order by MR011");
    QList<LinkDefinition> rows;
    for (const QStringList& cells : m_context.query(statement, QString::fromLatin1(kDefinitionFields)))
        rows << definitionOf(cells);
    return rows;
}

void TGridLinks::Follow()
{
    const qx::Field* field = m_grid->GetField(m_grid->SelectedIndex());
    // Nothing is followed when the current column has no field or its value is blank.
    if (!field || field->asString().trimmed().isEmpty()) return;
    // The wait cursor lasts through the query, the choice and the program start.
    const TWaitCursor wait;
    const std::optional<LinkDefinition> chosen = ChooseLinkDefinition(
        DefinitionsOf(field->fieldName()), [this](const QString& name) { return RecordValue(name); });
    if (!chosen) return;
    const std::optional<QString> condition =
        LinkCondition(*chosen, RecordValue(chosen->sourceA), RecordValue(chosen->sourceB), m_context.serverSqlType);
    // LinkCondition may give no condition, and then no program is run.
    if (condition) m_context.runProgram(chosen->program.trimmed(), *condition);
}
