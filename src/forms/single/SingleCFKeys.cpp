// TfrmSingle: the keyboard (page keys, Enter through the pages, the
// calculator keys), the calculator and the look-ups of user-defined fields.

#include "forms/single/SingleCF.h"

#include "controls/ExtPage.h"
#include "controls/FDBGrid.h"
#include "controls/QxRadioGroup.h"
#include "data/SingleCD.h"
#include "forms/single/SingleKeys.h"
#include "forms/single/SinglePages.h"
#include "forms/single/SingleUDF.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "settings/Brokers.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// Climbs the parent chain, so an editor or viewport inside a grid still finds that grid. Null
// input gives null.
TFDBGrid* EnclosingGrid(QObject* object)
{
    for (QObject* o = object; o; o = o->parent())
        if (auto* grid = qobject_cast<TFDBGrid*>(o)) return grid;
    return nullptr;
}

// A control counts as a memo when it, or any ancestor, is a QTextEdit or QPlainTextEdit. This
// covers focus sitting on an inner widget.
bool IsMemo(const QWidget* control)
{
    for (const QObject* o = control; o; o = o->parent())
        if (qobject_cast<const QTextEdit*>(o) || qobject_cast<const QPlainTextEdit*>(o)) return true;
    return false;
}

// The data-aware control a focused widget belongs to (an edit's inner
// widgets answer for the edit).
QWidget* DataControlOf(QWidget* widget)
{
    // The climb stops at the window boundary, so a dialog never answers for its owner. The first
    // widget that exposes a DataField property is taken.
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (w->isWindow()) break;
        if (w->metaObject()->indexOfProperty("DataField") >= 0) return w;
    }
    return nullptr;
}

// The first control of page that the Tab key would reach.
QWidget* FirstTabControl(QWidget* page)
{
    // Follows the focus chain from the page until it comes back to it. It skips widgets outside
    // the page and returns the first one that takes Tab focus, is enabled and is visible within
    // the page, or null if there is none.
    for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (!page->isAncestorOf(w)) continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(page)) return w;
    }
    return nullptr;
}

}  // namespace

void TfrmSingle::FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)
{
    // A page key handled here is zeroed so TfrmBase::FormKeyDown never acts on it too.
    if (HandlePageKey(Sender, Key, Shift)) {
        Key = 0;
        return;
    }
    TfrmBase::FormKeyDown(Sender, Key, Shift);
}

bool TfrmSingle::HandlePageKey(QObject* Sender, int Key, Qt::KeyboardModifiers Shift)
{
    const bool browsePage = pgHead->ActivePage() == tbsBrowse;
    // SinglePageKeyOf chooses from the key, the modifiers, whether the sender sits inside a grid
    // and whether the browse page is showing.
    switch (SinglePageKeyOf(Key, Shift, EnclosingGrid(Sender) != nullptr, browsePage)) {
    case SinglePageKey::PreviousPage:
        // The neighbouring page depends on which tabs are visible and on whether a record is being
        // edited.
        SelectPage(SinglePreviousPage(TabVisibility(), pgHead->ActivePageIndex(), IsEditing()));
        return true;
    case SinglePageKey::NextPage:
        SelectPage(SingleNextPage(TabVisibility(), pgHead->ActivePageIndex(), IsEditing()));
        return true;
    case SinglePageKey::ShowRecord:
        ShowRecordPage();
        // pgHeadChange is called directly after the switch so the page-change work runs for this
        // key as well.
        pgHeadChange(pgHead);
        return true;
    case SinglePageKey::None: break;
    }
    return false;
}

void TfrmSingle::FormKeyPress(QObject* Sender, QChar& Key)
{
    // A null or non-widget sender falls back to the focused widget.
    QWidget* control = Sender && Sender->isWidgetType() ? static_cast<QWidget*>(Sender) : focusWidget();
    // A calculator key is swallowed only when HandleCalculatorKey accepts it, that is, for a
    // numeric field. Otherwise it is typed as usual.
    if (IsCalculatorKey(Key) && HandleCalculatorKey(control, Key)) {
        Key = QChar();
        return;
    }
    if (Key == QChar(u'\r') && control) {
        if (HandleEnter(control)) {
            Key = QChar();
            return;
        }
        // A memo takes Enter as a line break.
        if (IsMemo(control)) return;
    }
    TfrmBase::FormKeyPress(Sender, Key);
}

// Collects facts about the focused control into SingleEnterContext and lets SingleEnterActionFor
// choose between saving, the next page, the next control or passing Enter on.
bool TfrmSingle::HandleEnter(QWidget* Control)
{
    TdmSingle* dm = SingleDataModule();
    const qx::ClientDataSet* ds = dm ? dm->cdsMain : nullptr;
    QWidget* owner = DataControlOf(Control);
    // A widget with no data-aware ancestor answers for itself.
    if (!owner) owner = Control;
    QWidget* group = owner->parentWidget();
    const bool inRadioGroup = qobject_cast<TQxRadioGroup*>(group) != nullptr;

    SingleEnterContext context;
    context.memo = IsMemo(Control);
    context.editing = ds && (ds->state() == qx::dsEdit || ds->state() == qx::dsInsert);
    // Matches either the owning data control or the widget itself against the form's last control,
    // so an edit's inner widget still counts.
    context.lastControl = m_focus.lastControl && (owner == m_focus.lastControl || Control == m_focus.lastControl);
    context.pageLastControl = m_focus.pageLastControls.contains(owner->objectName());
    context.inRadioGroup = inRadioGroup;
    // A button inside a TQxRadioGroup is listed under its group's name, so the group's name is
    // looked up in the page-last list.
    context.radioGroupListed = inRadioGroup && m_focus.pageLastControls.contains(group->objectName());

    switch (SingleEnterActionFor(context)) {
    case SingleEnterAction::Save: DoSave(); return true;
    case SingleEnterAction::NextPage: {
        SelectPage(SingleNextPage(TabVisibility(), pgHead->ActivePageIndex(), IsEditing()));
        // After the page changes, focus goes to the first Tab-reachable control of the new page,
        // if there is one.
        if (QWidget* first = FirstTabControl(pgHead->ActivePage())) first->setFocus(Qt::TabFocusReason);
        return true;
    }
    case SingleEnterAction::NextControl: focusNextChild(); return true;
    case SingleEnterAction::EnterAsTab:
    // Both return false, so FormKeyPress passes Enter on: a memo keeps it as a line break and
    // other controls reach the base handler.
    case SingleEnterAction::NotHandled: break;
    }
    return false;
}

bool TfrmSingle::HandleCalculatorKey(QWidget* Control, QChar)
{
    if (!Control) return false;
    qx::Field* field = nullptr;
    if (TFDBGrid* grid = EnclosingGrid(Control))
        field = grid->GetField(grid->SelectedIndex());
    else if (QWidget* owner = DataControlOf(Control))
        field = ControlField(owner);
    // Only a numeric field takes the calculator. The field comes from the grid's current column or
    // from the bound control.
    if (!field || !field->isNumeric()) return false;
    RunCalculator(Control);
    return true;
}

void TfrmSingle::btnCalcClick(QObject*)
{
    RunCalculator(focusWidget());
}

void TfrmSingle::miCaclClick(QObject*)
{
    RunCalculator(focusWidget());
}

// Opens the broker's calculator on the focused field's display text, or on a plain line edit's
// text.
void TfrmSingle::RunCalculator(QWidget* Control)
{
    // Without brokers there is no calculator, and nothing happens.
    if (!Brokers()) return;
    try {
        qx::Field* field = nullptr;
        QWidget* enabledControl = Control;
        // For a grid, the grid's enabled and read-only state decides whether the answer may be
        // written, not the inner editor's.
        if (TFDBGrid* grid = EnclosingGrid(Control)) {
            field = grid->GetField(grid->SelectedIndex());
            enabledControl = grid;
        } else if (QWidget* owner = DataControlOf(Control)) {
            field = ControlField(owner);
            enabledControl = owner;
        }
        if (field) {
            const QString answer = Brokers()->GetCalcValue(field->displayText());
            // A control with no ReadOnly property reads as false, so only the field's own flags
            // and the control's enabled state block writing.
            const bool writable = field->canModify() && !field->isReadOnly() && enabledControl &&
                                  enabledControl->isEnabled() && enabledControl->property("ReadOnly").toBool() == false;
            const std::optional<QString> text = CalculatorFieldText(answer, field->text(), field->displayText());
            // No text from CalculatorFieldText, or an unwritable target, leaves the field
            // unchanged.
            if (!text || !writable) return;
            qx::ClientDataSet* ds = field->dataSet();
            // The calculator never starts an edit: the dataset must already be in edit or insert
            // state.
            if (ds->state() != qx::dsEdit && ds->state() != qx::dsInsert) return;
            field->setAsString(*text);
            return;
        }
        // An unbound QLineEdit takes a non-empty answer unless it is read-only.
        if (auto* edit = qobject_cast<QLineEdit*>(Control)) {
            const QString answer = Brokers()->GetCalcValue(edit->text());
            if (!answer.isEmpty() && !edit->isReadOnly()) edit->setText(answer);
        }
    } catch (const std::exception&) {
        // The calculator is a convenience: its failures change nothing.
    }
}

void TfrmSingle::DoF2Key(quint16& Key, QWidget* Control)
{
    // The base handling runs first. Only when it leaves the key non-zero does the user-defined
    // field look-up run on the control.
    TfrmBase::DoF2Key(Key, Control);
    if (Key != 0) m_udf->LookUp(Control);
}
