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
//
// Every form owns a code-page converter (QxConverter) and a language
// controller (LangController). Once created, it prepares its components
// (no designed input methods, the English interface's font, disabled
// glyphs for single-image buttons) and, unless a descendant translates
// during its own initialisation, applies its language files when shown.

#include "forms/framework/QXFormKeyPreview.h"
#include "platform/core/Component.h"
#include "platform/core/Events.h"
#include "platform/core/Presenter.h"
#include "platform/core/Variant.h"
#include "platform/widgets/WindowMessages.h"

#include <QWidget>

class TCodeConverter;
class TQxLangController;

class TQXForm : public QWidget, public qx::ComponentEvents, public qx::WindowMessageReceiver, public TKeyPreviewWindow {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int ModalResult READ ModalResult WRITE SetModalResult)
    Q_PROPERTY(bool KeyPreview READ KeyPreview WRITE SetKeyPreview)
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetShowHint)

public:
    explicit TQXForm(QWidget* parent = nullptr);
    ~TQXForm() override;

    // ---- designed components
    TCodeConverter* QxConverter = nullptr;        // design type dtClient
    TQxLangController* LangController = nullptr;  // inactive until a package is applied

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& caption) { setWindowTitle(caption); }

    // The form sees key strokes before its controls (FormKeyDown/FormKeyPress).
    bool KeyPreview() const { return m_keyPreview; }
    void SetKeyPreview(bool value) { m_keyPreview = value; }
    bool ShowHint() const { return m_showHint; }
    void SetShowHint(bool value) { m_showHint = value; }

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

    // ---- language and code pages
    // Applies the language files of Target's class (and, with WholeChain,
    // of its ancestors below TForm, root first) to Target.
    virtual void ApplyLanguage(QObject* Target, bool WholeChain);
    // The same without the files of TQXForm itself (data modules, or
    // anything translated apart from the form).
    virtual void ApplyLanguageBelowRoot(QObject* Target, bool WholeChain);

    // The first call converts every text of the form by the interface
    // conversion mode; later calls do nothing.
    void ConvertFormCodePage();
    // A message box whose text passes through the converter.
    int CodePageMessageDlg(const QString& Text, qx::DialogKind DialogType, qx::DialogButtons Buttons);
    QString SystemCodePage() const;
    QString UICodePage() const;
    int UIConversionMode() const;
    int DBConversionMode() const;
    // ApplyLanguage(this, WholeChain).
    void TranslateForm(bool WholeChain);
    // One text of the language files (the form's own class package); with
    // Convert the default first passes through the converter.
    void GetLangText(const QString& Section, const QString& Key, QString& Text, bool Convert, const QString& Default);
    QString LangText(const QString& Section, const QString& Key, const QString& Default, bool Convert = true);

    qx::NotifyEvent OnCreate;
    qx::NotifyEvent OnShow;
    qx::NotifyEvent OnHide;
    qx::NotifyEvent OnDestroy;
    qx::CloseEvent OnClose;
    qx::CloseQueryEvent OnCloseQuery;

    // The font every framework form is designed in.
    static QFont DesignFont();

protected:
    // Bound to OnCreate and OnShow at construction; descendants extend them
    // and call the inherited step.
    virtual void FormCreate(QObject* Sender);
    virtual void FormShow(QObject* Sender);

    // One component's preparation after creation (input method name, the
    // English interface's font, disabled glyphs).
    virtual void PrepareComponent(QObject* Component);
    // Clears the designed input-method name of every component.
    void ClearImeNames();
    // The owned components in creation order, then any other widget of
    // the form.
    QList<QObject*> FormComponents() const;

    // Key strokes the form previews (KeyPreview): descendants handle keys
    // here and set the key to 0 (or accept the event) when they used it.
    virtual void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    virtual void FormKeyPress(QObject* Sender, QChar& Key);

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
    // ---- TKeyPreviewWindow
    bool ShowsHints() const override { return ShowHint(); }
    bool PreviewsKeys() const override { return KeyPreview() && !IsDestroying(); }
    bool PreviewKey(QObject* receiver, QKeyEvent* event) override;

    int m_modalResult = 0;
    bool m_runningModal = false;
    bool m_destroyNotified = false;
    bool m_releasePending = false;
    bool m_keyPreview = true;
    bool m_showHint = true;
    bool m_placed = false;
};

// Creates a form and runs its OnCreate once it is completely constructed.
template <class Form, class... Args>
Form* CreateForm(Args&&... args)
{
    auto* form = new Form(std::forward<Args>(args)...);
    form->AfterConstruction();
    return form;
}
