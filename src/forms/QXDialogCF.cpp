#include "forms/QXDialogCF.h"

#include "forms/QXDialogConverter.h"
#include "forms/RadicalCF.h"
#include "lang/CodeConverter.h"
#include "platform/Component.h"
#include "platform/DBComboBox.h"
#include "settings/Brokers.h"

#include <QAbstractItemView>
#include <QChildEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>

namespace {

constexpr quint16 kKeyF2 = 113, kKeyF3 = 114, kKeyF4 = 115;

// Memos take Enter as a line break and grids as the end of a cell edit.
bool takesEnterItself(const QWidget* control)
{
    return qobject_cast<const QPlainTextEdit*>(control) || qobject_cast<const QTextEdit*>(control)
        || qobject_cast<const QTableView*>(control);
}

// Focused editors of a memo or grid are their viewports' children.
const QWidget* controlOf(const QWidget* focused)
{
    for (const QWidget* w = focused; w; w = w->parentWidget()) {
        if (takesEnterItself(w)) return w;
        if (w->isWindow()) break;
    }
    return focused;
}

} // namespace

void FocusWhenPossible(QWidget* Control)
{
    if (Control && Control->isEnabled() && Control->isVisible() && Control->focusPolicy() != Qt::NoFocus)
        Control->setFocus(Qt::OtherFocusReason);
}

TfrmQXDialog::TfrmQXDialog(QObject* Owner)
{
    setObjectName(QStringLiteral("frmQXDialog"));
    if (Owner) qx::setOwner(this, Owner);
    resize(394, 322);
    QFont designed = font();
    designed.setFamily(QStringLiteral("宋体"));
    designed.setPixelSize(13);
    setFont(designed);
}

TfrmQXDialog::~TfrmQXDialog()
{
    NotifyDestroyOnce();
}

void TfrmQXDialog::FormCreate(QObject* Sender)
{
    TQXForm::FormCreate(Sender);
    takeOwnerSettings();
    ConvertDialogTexts(this);
    if (auto* owner = qobject_cast<QWidget*>(qx::ownerOf(this))) SetCaption(owner->windowTitle());
    // The form sees keys before its controls do.
    watchKeysOf(this);
}

void TfrmQXDialog::takeOwnerSettings()
{
    auto* screen = qobject_cast<TfrmRadical*>(qx::ownerOf(this));
    if (!screen || !screen->FBrokers) return;
    FBrokers = screen->FBrokers;
    // The screen reads the date settings from the system settings of its
    // brokers: format SYS001 (1 when unset) and separator SYS002.
    bool isNumber = false;
    const int format = FBrokers->GetSysValue(QStringLiteral("SYS001")).trimmed().toInt(&isNumber);
    FDateFormat = isNumber ? format : 1;
    FDateSeparator = FBrokers->GetSysValue(QStringLiteral("SYS002"));
}

void TfrmQXDialog::FormShow(QObject* Sender)
{
    TQXForm::FormShow(Sender);
    const TCodeConverter* converter = FormConverter(this);
    if (!converter || (converter->UIConvertMode() == 0 && converter->DBConvertMode() == 0)) return;
    showComboDisplayTexts();
}

void TfrmQXDialog::showComboDisplayTexts()
{
    // Converted item lists no longer match the stored text of a data-bound
    // box; showing the display part of the selected item puts them back in
    // step.
    for (QObject* component : qx::components(this)) {
        auto* combo = qobject_cast<qx::DBComboBox*>(component);
        if (!combo || !combo->DataSource() || combo->DataField().isEmpty()) continue;
        const int index = combo->currentIndex();
        if (index < 0 || index >= combo->Items().size()) continue;
        try {
            const QString display = combo->Items().at(index).section(QLatin1Char('\t'), 0, 0);
            if (combo->isEditable()) combo->setEditText(display);
            else combo->setItemText(index, display);
        } catch (const std::exception&) {
            // One box that cannot take its text leaves the others as they are.
        }
    }
}

void TfrmQXDialog::DoF2Key(quint16&, QWidget* Control)
{
    FocusWhenPossible(Control);
}

void TfrmQXDialog::DoF3Key(quint16&, QWidget* Control)
{
    FocusWhenPossible(Control);
}

void TfrmQXDialog::DoF4Key(quint16&, QWidget* Control)
{
    FocusWhenPossible(Control);
}

void TfrmQXDialog::FormKeyDown(QObject*, quint16& Key, Qt::KeyboardModifiers)
{
    QWidget* active = focusWidget();
    switch (Key) {
    case kKeyF2: DoF2Key(Key, active); break;
    case kKeyF3: DoF3Key(Key, active); break;
    case kKeyF4: DoF4Key(Key, active); break;
    default: break;
    }
}

bool TfrmQXDialog::FormKeyPress(QObject*, QChar Key)
{
    if (Key != QChar(13)) return false;
    const QWidget* active = focusWidget();
    if (active && takesEnterItself(controlOf(active))) return false;
    qx::SendMessage(this, qx::WM_NEXTDLGCTL, 0, 0);
    return true;
}

bool TfrmQXDialog::previewKey(QKeyEvent* event)
{
    const int key = event->key();
    if (key >= Qt::Key_F2 && key <= Qt::Key_F4) {
        quint16 code = quint16(kKeyF2 + (key - Qt::Key_F2));
        FormKeyDown(this, code, event->modifiers());
        return code == 0;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !(event->modifiers() & ~Qt::KeypadModifier))
        return FormKeyPress(this, QChar(13));
    return false;
}

void TfrmQXDialog::watchKeysOf(QObject* object)
{
    object->installEventFilter(this);
    for (QObject* child : object->children())
        if (child->isWidgetType()) watchKeysOf(child);
}

bool TfrmQXDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ChildAdded) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType()) watchKeysOf(child);
    } else if (event->type() == QEvent::KeyPress && watched->isWidgetType()
               && static_cast<QWidget*>(watched)->window() == this && watched == focusWidget()) {
        if (previewKey(static_cast<QKeyEvent*>(event))) return true;
    }
    return TQXForm::eventFilter(watched, event);
}

void TfrmQXDialog::keyPressEvent(QKeyEvent* event)
{
    // Keys pressed with no control focused come to the form itself.
    if (focusWidget() == nullptr && previewKey(event)) return;
    TQXForm::keyPressEvent(event);
}

bool TfrmQXDialog::windowMessage(qx::WindowMessage& message)
{
    if (message.msg < qx::WM_USER + 10 || message.msg > qx::WM_USER + 12) return TQXForm::windowMessage(message);
    // The control comes as a value; only a control of this window counts.
    auto* control = qobject_cast<QWidget*>(qx::findControlByValue(this, quintptr(message.lParam)));
    message.handled = true;
    if (!control) return true;
    quint16 key = quint16(kKeyF2 + (message.msg - (qx::WM_USER + 10)));
    switch (message.msg) {
    case qx::WM_USER + 10: DoF2Key(key, control); break;
    case qx::WM_USER + 11: DoF3Key(key, control); break;
    default: DoF4Key(key, control); break;
    }
    return true;
}
