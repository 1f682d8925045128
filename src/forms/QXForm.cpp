#include "forms/QXForm.h"

#include "platform/Exception.h"
#include "platform/Presenter.h"

#include <QCloseEvent>
#include <QPointer>

TQXForm::TQXForm(QWidget* parent) : QWidget(parent, Qt::Window)
{
    // The designed form binds its own published handlers; descendants
    // override the virtual steps rather than rebinding.
    OnCreate = [this](QObject* sender) { FormCreate(sender); };
    OnShow = [this](QObject* sender) { FormShow(sender); };
}

TQXForm::~TQXForm()
{
    NotifyDestroyOnce();
}

void TQXForm::AfterConstruction()
{
    if (!OnCreate) return;
    // As with any event handler, a failure is reported and the form lives on.
    try {
        OnCreate(this);
    } catch (const std::exception& e) {
        qx::messageDlg(qx::exceptionText(e), qx::DialogKind::Error, qx::mbOK);
    }
}

void TQXForm::FormCreate(QObject*)
{
    FCodePageConverted = false;
    FTranslateOnShow = true;
    // Input methods are chosen by the desktop, never by a designed name.
    for (QObject* component : qx::components(this))
        if (qx::hasProperty(component, QStringLiteral("ImeName"), QMetaType::fromType<QString>()))
            qx::setProperty(component, QStringLiteral("ImeName"), QString());
}

void TQXForm::FormShow(QObject*) {}

void TQXForm::SetModalResult(int result)
{
    m_modalResult = result;
    if (result != qx::mrNone && m_runningModal) close();
}

int TQXForm::ShowModal()
{
    m_modalResult = qx::mrNone;
    m_runningModal = true;
    QPointer<TQXForm> guard(this);
    int result = qx::mrCancel;
    try {
        result = qx::presenter().showModal(this);
    } catch (...) {
        if (guard) m_runningModal = false;
        throw;
    }
    if (guard) m_runningModal = false;
    return result;
}

qx::WindowHandle TQXForm::Handle()
{
    return qx::WindowHandle(winId());
}

void TQXForm::Free()
{
    qx::freeComponent(this);
}

void TQXForm::Release()
{
    if (m_releasePending || IsDestroying()) return;
    m_releasePending = true;
    // Queued on the form itself: dropped if the form is freed before.
    QMetaObject::invokeMethod(this, [this] { Free(); }, Qt::QueuedConnection);
}

bool TQXForm::IsDestroying() const
{
    return qx::isDestroying(this);
}

void TQXForm::beforeDestruction()
{
    NotifyDestroyOnce();
}

void TQXForm::NotifyDestroyOnce()
{
    if (m_destroyNotified) return;
    m_destroyNotified = true;
    if (OnDestroy) OnDestroy(this);
}

bool TQXForm::CloseQuery()
{
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    return canClose;
}

void TQXForm::DoClose(qx::CloseAction& Action)
{
    if (OnClose) OnClose(this, Action);
}

bool TQXForm::windowMessage(qx::WindowMessage&)
{
    return false;
}

void TQXForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the desktop restoring the window; the
    // form's OnShow belongs to it becoming visible.
    if (!event->spontaneous() && OnShow) OnShow(this);
}

void TQXForm::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous() && OnHide) OnHide(this);
}

void TQXForm::closeEvent(QCloseEvent* event)
{
    if (IsDestroying() || !CloseQuery()) {
        event->ignore();
        return;
    }
    // A modal form closed without a result was cancelled.
    if (m_runningModal && m_modalResult == qx::mrNone) m_modalResult = qx::mrCancel;
    qx::CloseAction action = qx::caHide;
    QPointer<TQXForm> guard(this);
    DoClose(action);
    if (!guard) return;
    switch (action) {
    case qx::caNone:
        event->ignore();
        break;
    case qx::caMinimize:
        event->ignore();
        showMinimized();
        break;
    case qx::caHide:
        event->accept();
        break;
    case qx::caFree:
        event->accept();
        Release();
        break;
    }
}
