#pragma once
// TQXForm: the root of every framework window, dialogs included.
//
// A form is a top-level widget with the designed form's life cycle: OnCreate
// runs once the most derived constructor has finished (create forms with
// CreateForm), OnShow/OnHide follow the window, OnClose decides what closing
// does (hide, minimise, nothing, or free the form), and OnDestroy runs while
// the form is still whole, before it and the components it owns are freed.
// The handlers are plain assignable values so that a host's controller can
// save them, install its own and chain to the saved ones.

#include "platform/Component.h"
#include "platform/Events.h"
#include "platform/WindowMessages.h"

#include <QWidget>

class TQXForm : public QWidget, public qx::ComponentEvents, public qx::WindowMessageReceiver {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int ModalResult READ ModalResult WRITE SetModalResult)

public:
    explicit TQXForm(QWidget* parent = nullptr);
    ~TQXForm() override;

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& caption) { setWindowTitle(caption); }

    // Setting a non-zero result while the form runs modally closes it.
    int ModalResult() const { return m_modalResult; }
    void SetModalResult(int result);
    // Runs the form modally through the presenter; returns its modal result.
    int ShowModal();

    // The native window handle, created when needed.
    qx::WindowHandle Handle();

    // Frees the form now: OnDestroy, then its owned components, then itself.
    void Free();
    // Frees the form once the event being handled has finished (what the
    // close action caFree does).
    void Release();
    bool IsDestroying() const;

    // Runs OnCreate; CreateForm calls it after construction.
    void AfterConstruction();

    qx::NotifyEvent OnCreate;
    qx::NotifyEvent OnShow;
    qx::NotifyEvent OnHide;
    qx::NotifyEvent OnDestroy;
    qx::CloseEvent OnClose;
    qx::CloseQueryEvent OnCloseQuery;

protected:
    // Bound to OnCreate and OnShow at construction; descendants extend them
    // and call the inherited step.
    virtual void FormCreate(QObject* Sender);
    virtual void FormShow(QObject* Sender);

    // Asks OnCloseQuery whether the form may close.
    virtual bool CloseQuery();
    // Runs OnClose with the action closing would take.
    virtual void DoClose(qx::CloseAction& Action);

    bool windowMessage(qx::WindowMessage& message) override;
    void beforeDestruction() override;

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    // Fires OnDestroy the first time only; the safety net of destructors of
    // forms deleted without Free.
    void NotifyDestroyOnce();

    // The form's own texts have been run through the code-page converter.
    bool FCodePageConverted = false;
    // FormShow applies the language files (forms that translate during
    // their initialisation clear it).
    bool FTranslateOnShow = false;

private:
    int m_modalResult = 0;
    bool m_runningModal = false;
    bool m_destroyNotified = false;
    bool m_releasePending = false;
};

// Creates a form and runs its OnCreate once it is completely constructed.
template <class Form, class... Args>
Form* CreateForm(Args&&... args)
{
    auto* form = new Form(std::forward<Args>(args)...);
    form->AfterConstruction();
    return form;
}
