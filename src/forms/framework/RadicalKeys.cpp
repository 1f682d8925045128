// TfrmRadical: the form-wide keys (F1 help, F2 to F4 and F11 look-ups,
// Enter as Tab outside grids), the look-up messages of the controls and the
// window's paint, move and resize reactions.

#include "forms/framework/RadicalCF.h"

#include "data/KnlRadical.h"
#include "data/RadicalCD.h"
#include "forms/framework/RadicalHelp.h"
#include "platform/core/Component.h"
#include "platform/core/Dispatch.h"
#include "platform/dataset/DataSource.h"
#include "platform/widgets/ControlFocus.h"
#include "settings/Brokers.h"

#include "controls/FDBGrid.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>

namespace {

// A grid, or a control inside one (a cell editor): Enter and the default
// look-up focusing leave it alone.
QAbstractItemView* enclosingGrid(const QWidget* control)
{
    // Walks up from the control itself through its parents and stops at the first window, so a
    // grid in an owning window never claims a control of a separate top-level window.
    for (const QObject* o = control; o; o = o->parent()) {
        if (auto* view = qobject_cast<QAbstractItemView*>(const_cast<QObject*>(o))) return view;
        if (o->isWidgetType() && static_cast<const QWidget*>(o)->isWindow()) break;
    }
    return nullptr;
}

qx::DataSource* dataSourceOf(const QObject* control)
{
    return qx::getProperty(control, QStringLiteral("DataSource")).value<qx::DataSource*>();
}

bool isMainDataSet(const qx::DataSource* source)
{
    // Only controls bound to the data set named cdsMain get a field-based help context in the edit
    // branch of GetHelpContext.
    return source && source->dataSet() && source->dataSet()->objectName() == QLatin1String("cdsMain");
}

}  // namespace

// ---- function keys

void TfrmRadical::defaultFunctionKey(QWidget* Control)
{
    // The F2 to F4 and F11 hooks fall back to this. Focus moves to the control only when it
    // exists, is not inside a grid and can take focus.
    if (Control && !enclosingGrid(Control) && qx::canFocus(Control)) Control->setFocus();
}

void TfrmRadical::DoF2Key(quint16&, QWidget* Control)
{
    defaultFunctionKey(Control);
}

void TfrmRadical::DoF3Key(quint16&, QWidget* Control)
{
    defaultFunctionKey(Control);
}

void TfrmRadical::DoF4Key(quint16&, QWidget* Control)
{
    defaultFunctionKey(Control);
}

void TfrmRadical::DoF11Key(quint16&, QWidget* Control)
{
    defaultFunctionKey(Control);
}

void TfrmRadical::FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)
{
    // The base handler sees the key first, and the look-up dispatch below works on Key as it
    // leaves that handler.
    TQXForm::FormKeyDown(Sender, Key, Shift);
    QWidget* active = focusWidget();
    // With no focused widget, the widget that sent the key stands in, unless the sender is the
    // form itself.
    if (!active && Sender && Sender != this && Sender->isWidgetType()) active = static_cast<QWidget*>(Sender);
    // With Ctrl or Alt a function key belongs to a menu command (Ctrl+F1,
    // Ctrl+F2 export), never to help or a look-up.
    if (Key >= Qt::Key_F1 && Key <= Qt::Key_F35 && (Shift & (Qt::ControlModifier | Qt::AltModifier))) return;
    // vk is passed to the hook by reference; a hook that sets it to zero marks the key as used.
    quint16 vk = 0;
    switch (Key) {
    case Qt::Key_F1: ShowHelp(); return;
    case Qt::Key_F2:
        // A keyboard F2 resets the look-up state to normal, so the hook does not take it for a
        // call served from GetBaseClassParam or SetReturn. F3, F4 and F11 leave the state alone.
        m_lookup.state = 0;
        vk = VK_F2;
        DoF2Key(vk, active);
        break;
    case Qt::Key_F3:
        vk = VK_F3;
        DoF3Key(vk, active);
        break;
    case Qt::Key_F4:
        vk = VK_F4;
        DoF4Key(vk, active);
        break;
    case Qt::Key_F11:
        vk = VK_F11;
        DoF11Key(vk, active);
        break;
    case Qt::Key_V:
        if ((Shift & Qt::ControlModifier) && (Shift & Qt::AltModifier)) {
            ShowFileProperties(m_modulePath);
            // Ctrl+Alt+V shows the module's file properties and consumes the key; V with other
            // modifiers passes through untouched.
            Key = 0;
        }
        return;
    default: return;
    }
    // A handler that used the key clears it.
    if (vk == 0) Key = 0;
}

void TfrmRadical::FormKeyPress(QObject* Sender, QChar& Key)
{
    TQXForm::FormKeyPress(Sender, Key);
    // Only a carriage return is handled here. Inside a grid or its cell editor it is left for the
    // grid.
    if (Key != QChar(u'\r')) return;
    auto* control = Sender && Sender->isWidgetType() ? static_cast<QWidget*>(Sender) : focusWidget();
    if (control && enclosingGrid(control)) return;
    // Clearing the character swallows Enter, and the next-control message with zero arguments
    // moves focus on as Tab would.
    Key = QChar();
    qx::SendMessage(this, qx::WM_NEXTDLGCTL, 0, 0);
}

// ---- look-up messages

QWidget* TfrmRadical::controlOfMessage(const qx::WindowMessage& message) const
{
    // lParam carries a value that identifies the control. An unknown value or a non-widget yields
    // null, and the default hook then does nothing.
    QObject* control = qx::findControlByValue(this, quintptr(message.lParam));
    return control && control->isWidgetType() ? static_cast<QWidget*>(control) : nullptr;
}

bool TfrmRadical::windowMessage(qx::WindowMessage& message)
{
    quint16 key = 0;
    QWidget* control = nullptr;
    switch (message.msg) {
    case WM_LOOKUP_F2:
        // Like the F2 key, a look-up F2 message resets the state before the hook runs.
        m_lookup.state = 0;
        key = VK_F2;
        control = controlOfMessage(message);
        DoF2Key(key, control);
        break;
    case WM_LOOKUP_F3:
        key = VK_F3;
        control = controlOfMessage(message);
        DoF3Key(key, control);
        break;
    case WM_LOOKUP_F4:
        key = VK_F4;
        control = controlOfMessage(message);
        DoF4Key(key, control);
        break;
    case WM_LOOKUP_F11:
        key = VK_F11;
        control = controlOfMessage(message);
        DoF11Key(key, control);
        break;
    default: return TQXForm::windowMessage(message);
    }
    // Each of the four look-up messages counts as handled with result 0, whatever the hook did.
    message.result = 0;
    return true;
}

// ---- help

void TfrmRadical::ShowHelp()
{
    const QString programCode = GetProgramCode();
    const std::optional<QString> topic = RadicalHelp::topic(programCode);
    // F1 does nothing unless the program has a help book and the work center is an object. For
    // example "KPVI42" with no field context sends ["KPV", "11420000"].
    if (!topic) return;
    const qx::Variant workCenter = Brokers()->WorkCenter();
    if (!workCenter.isObject()) return;
    const qx::Variant request =
        qx::Variant::array({qx::Variant(RadicalHelp::helpFile(programCode)), qx::Variant(GetHelpContext(*topic))});
    qx::oleInvoke(workCenter, QStringLiteral("CallHelp"), {request});
}

QString TfrmRadical::GetHelpContext(const QString& Prefix)
{
    // Only the focused widget of the active window counts; otherwise the default context is used.
    QWidget* active = isActiveWindow() ? focusWidget() : nullptr;
    if (!active) return RadicalHelp::defaultContext(Prefix);
    const int ownContext = active->property("HelpContext").toInt();
    // A nonzero HelpContext property on the control wins over any field-based context.
    if (ownContext != 0) return QString::number(ownContext);
    std::optional<QString> context;
    if (QAbstractItemView* view = enclosingGrid(active)) {
        if (auto* grid = qobject_cast<TFDBGrid*>(view)) {
            // In a TFDBGrid the selected column's field names the context: prefix "1142" with
            // field "MB002" gives "11422002".
            if (qx::Field* field = grid->GetField(grid->SelectedIndex()))
                context = RadicalHelp::fieldContext(Prefix, RadicalHelp::Place::Grid, field->fieldName());
        }
    } else if (isMainDataSet(dataSourceOf(active))) {
        // A bound edit uses its DataField: prefix "1142" with "MB002" gives "11421002".
        const QString fieldName = qx::getProperty(active, QStringLiteral("DataField")).toString();
        context = RadicalHelp::fieldContext(Prefix, RadicalHelp::Place::Edit, fieldName);
    }
    // Other grid types, controls not bound to cdsMain and field names without a digit at position
    // 3 all fall back to prefix + "0000".
    return context.value_or(RadicalHelp::defaultContext(Prefix));
}

// ---- window

void TfrmRadical::paintEvent(QPaintEvent* event)
{
    TQXForm::paintEvent(event);
    // The flag is cleared before the close is queued, so one request closes once. Queuing lets the
    // current paint finish before the window closes.
    if (m_closeOnPaint) {
        m_closeOnPaint = false;
        QMetaObject::invokeMethod(
            this, [this] { close(); }, Qt::QueuedConnection);
    }
}

// The shell's window repaints at once where the screen moved off it.
void TfrmRadical::moveEvent(QMoveEvent* event)
{
    TQXForm::moveEvent(event);
    if (m_session.hostWindow)
        if (QWidget* host = QWidget::find(WId(m_session.hostWindow))) host->repaint();
}

void TfrmRadical::resizeEvent(QResizeEvent* event)
{
    TQXForm::resizeEvent(event);
    // Same host repaint as on move. QWidget::find returns null when the id belongs to no widget of
    // this process, and then nothing is repainted.
    if (m_session.hostWindow)
        if (QWidget* host = QWidget::find(WId(m_session.hostWindow))) host->repaint();
}
