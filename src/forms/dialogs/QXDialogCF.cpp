#include "forms/dialogs/QXDialogCF.h"

#include "forms/framework/QXDialogConverter.h"
#include "forms/framework/RadicalCF.h"
#include "lang/CodeConverter.h"
#include "platform/core/Component.h"
#include "platform/widgets/DBComboBox.h"

#include <QAbstractItemView>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>

namespace {

constexpr quint16 kKeyF2 = 113, kKeyF3 = 114, kKeyF4 = 115;

// Memos take Enter as a line break and grids as the end of a cell edit.
bool takesEnterItself(const QWidget* control)
{
    return qobject_cast<const QPlainTextEdit*>(control) || qobject_cast<const QTextEdit*>(control) ||
           qobject_cast<const QTableView*>(control);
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

}  // namespace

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
    ConvertFormCodePage();
    if (auto* owner = qobject_cast<QWidget*>(qx::ownerOf(this))) SetCaption(owner->windowTitle());
}

void TfrmQXDialog::takeOwnerSettings()
{
    auto* screen = qobject_cast<TfrmRadical*>(qx::ownerOf(this));
    if (!screen) return;
    FBrokers = screen->Brokers();
    FDateFormat = screen->Session().dateFormat;
    FDateSeparator = screen->Session().dateSeparator;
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
            if (combo->isEditable())
                combo->setEditText(display);
            else
                combo->setItemText(index, display);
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

void TfrmQXDialog::FormKeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    if (Key < Qt::Key_F2 || Key > Qt::Key_F4) return;
    quint16 code = quint16(kKeyF2 + (Key - Qt::Key_F2));
    QWidget* active = focusWidget();
    switch (code) {
    case kKeyF2: DoF2Key(code, active); break;
    case kKeyF3: DoF3Key(code, active); break;
    default: DoF4Key(code, active); break;
    }
    // A hook that used the key keeps it from the control.
    if (code == 0) Key = 0;
}

void TfrmQXDialog::FormKeyPress(QObject*, QChar& Key)
{
    if (Key != QChar(13)) return;
    const QWidget* active = focusWidget();
    if (active && takesEnterItself(controlOf(active))) return;
    Key = QChar();
    qx::SendMessage(this, qx::WM_NEXTDLGCTL, 0, 0);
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
