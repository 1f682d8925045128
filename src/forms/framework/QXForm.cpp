#include "forms/framework/QXForm.h"

#include "controls/QrxEdit.h"
#include "controls/SGSpdBtn.h"
#include "forms/framework/QXFormGlyph.h"
#include "forms/framework/QXFormKeyPreview.h"
#include "lang/CodeConverter.h"
#include "lang/FontCharset.h"
#include "lang/LangPackage.h"
#include "lang/LangReader.h"
#include "lang/LanguageController.h"
#include "lib/AlertLog.h"
#include "lib/CodePages.h"
#include "platform/core/Exception.h"
#include "platform/core/Presenter.h"

#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>

namespace {

const QString kImeName = QStringLiteral("ImeName");
const QString kFont = QStringLiteral("Font");
const QString kGlyph = QStringLiteral("Glyph");
const QString kNumGlyphs = QStringLiteral("NumGlyphs");

bool hasGlyph(const QObject* button)
{
    return qx::hasProperty(button, kGlyph, QMetaType::fromType<QImage>()) &&
           qx::hasProperty(button, kNumGlyphs, QMetaType::fromType<int>());
}

// A button with one image gets its disabled image; one already holding
// several images is left alone.
void giveDisabledGlyph(QObject* button)
{
    if (!button || !hasGlyph(button)) return;
    const QImage glyph = qx::getProperty(button, kGlyph).value<QImage>();
    if (glyph.isNull() || qx::getProperty(button, kNumGlyphs).toInt() != 1) return;
    qx::setProperty(button, kGlyph, WithDisabledGlyph(glyph));
    qx::setProperty(button, kNumGlyphs, 2);
}

// The buttons of a component: itself, or those inside an edit or panel
// that carries its own (the look-up button of a button edit).
QList<QObject*> buttonsOf(QObject* component)
{
    if (hasGlyph(component)) return {component};
    QList<QObject*> buttons;
    if (auto* edit = qobject_cast<TQxBtnDBEdit*>(component)) buttons.append(edit->F2Button());
    for (QObject* child : component->findChildren<QObject*>(Qt::FindDirectChildrenOnly))
        if (hasGlyph(child) && !buttons.contains(child)) buttons.append(child);
    return buttons;
}

}  // namespace

TQXForm::TQXForm(QWidget* parent) : QWidget(parent, Qt::Window)
{
    // The designed form binds its own published handlers; descendants
    // override the virtual steps rather than rebinding.
    OnCreate = [this](QObject* sender) { FormCreate(sender); };
    OnShow = [this](QObject* sender) { FormShow(sender); };
    QxConverter = new TCodeConverter(this, dtClient);
    QxConverter->setParent(this);
    LangController = new TQxLangController(this, dtClient);
    LangController->setParent(this);
    LangController->setObjectName(QStringLiteral("LangController"));
    qx::setOwner(LangController, this);
    setFont(DesignFont());
    TFormKeyPreview::Install();
}

QFont TQXForm::DesignFont()
{
    QFont font(QStringLiteral("宋体"));
    // Height -13: a character height of 13 pixels.
    font.setPixelSize(13);
    return font;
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
    for (QObject* component : FormComponents()) PrepareComponent(component);
}

QList<QObject*> TQXForm::FormComponents() const
{
    QList<QObject*> all = qx::components(this);
    for (QWidget* widget : findChildren<QWidget*>())
        if (!all.contains(widget)) all.append(widget);
    return all;
}

void TQXForm::PrepareComponent(QObject* Component)
{
    // Input methods are chosen by the desktop, never by a designed name.
    if (qx::hasProperty(Component, kImeName, QMetaType::fromType<QString>()))
        qx::setProperty(Component, kImeName, QString());
    // The English interface still shows Chinese data: Tahoma with the GB
    // character set.
    if (CodePageId(UICodePage()).isWestern() && qx::hasProperty(Component, kFont, QMetaType::fromType<QFont>())) {
        QFont font = qx::getProperty(Component, kFont).value<QFont>();
        font.setFamily(QStringLiteral("Tahoma"));
        qx::setProperty(Component, kFont, font);
        SetFontCharset(Component, kFont, kGB2312Charset);
    }
    for (QObject* button : buttonsOf(Component)) giveDisabledGlyph(button);
}

void TQXForm::ClearImeNames()
{
    for (QObject* component : FormComponents())
        if (qx::hasProperty(component, kImeName, QMetaType::fromType<QString>()))
            qx::setProperty(component, kImeName, QString());
}

void TQXForm::FormShow(QObject*)
{
    if (FTranslateOnShow) TranslateForm(true);
}

// ---- language and code pages

namespace {

// A language package that cannot be read leaves the texts as they are (the
// design's, or an earlier package's): the screen still opens, and the user
// and the alert log are told which file is wrong and why.
void ApplyLanguageOrTell(TQxLangController& controller, QObject* target, bool wholeChain, const QStringList& roots)
{
    try {
        ApplyLanguageChain(controller, target, wholeChain, roots);
    } catch (const LanguageControllerError& error) {
        WriteAlertLog(QStringLiteral("LanguagePackage"), error.message());
        qx::MessageRequest request;
        request.text = error.message();
        request.kind = qx::DialogKind::Warning;
        qx::presenter().showMessage(request);
    }
}

}  // namespace

void TQXForm::ApplyLanguage(QObject* Target, bool WholeChain)
{
    ApplyLanguageOrTell(*LangController, Target, WholeChain, {QStringLiteral("TForm")});
}

void TQXForm::ApplyLanguageBelowRoot(QObject* Target, bool WholeChain)
{
    ApplyLanguageOrTell(*LangController, Target, WholeChain, {QStringLiteral("TQXForm"), QStringLiteral("TForm")});
}

void TQXForm::TranslateForm(bool WholeChain)
{
    ApplyLanguage(this, WholeChain);
}

void TQXForm::ConvertFormCodePage()
{
    if (FCodePageConverted) return;
    FCodePageConverted = true;
    QxConverter->ConvertForm(this, QString(), true);
}

int TQXForm::CodePageMessageDlg(const QString& Text, qx::DialogKind DialogType, qx::DialogButtons Buttons)
{
    return QxConverter->MessageDialog(Text, DialogType, Buttons);
}

QString TQXForm::SystemCodePage() const
{
    return QxConverter->SystemCodePage();
}

QString TQXForm::UICodePage() const
{
    return QxConverter->UICodePage();
}

int TQXForm::UIConversionMode() const
{
    return QxConverter->UIConvertMode();
}

int TQXForm::DBConversionMode() const
{
    return QxConverter->DBConvertMode();
}

void TQXForm::GetLangText(const QString& Section, const QString& Key, QString& Text, bool Convert,
                          const QString& Default)
{
    Text = LangText(Section, Key, Default, Convert);
}

QString TQXForm::LangText(const QString& Section, const QString& Key, const QString& Default, bool Convert)
{
    const QString fallback = Convert ? QxConverter->DesignToUIText(Default) : Default;
    return GetLangMsg(LangController->DesignType(), Section, Key, fallback);
}

// ---- key preview

void TQXForm::FormKeyDown(QObject*, int&, Qt::KeyboardModifiers) {}
void TQXForm::FormKeyPress(QObject*, QChar&) {}

bool TQXForm::PreviewKey(QObject* receiver, QKeyEvent* event)
{
    int key = event->key();
    FormKeyDown(receiver, key, event->modifiers());
    if (key == 0) return true;
    if (event->text().isEmpty()) return false;
    QChar character = event->text().at(0);
    FormKeyPress(receiver, character);
    return character.isNull();
}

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
    QMetaObject::invokeMethod(
        this, [this] { Free(); }, Qt::QueuedConnection);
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
    // Designed centred on the screen: placed there the first time it shows.
    if (!event->spontaneous() && !m_placed && isWindow()) {
        m_placed = true;
        if (const QScreen* screen = this->screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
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
    case qx::caNone: event->ignore(); break;
    case qx::caMinimize:
        event->ignore();
        showMinimized();
        break;
    case qx::caHide: event->accept(); break;
    case qx::caFree:
        event->accept();
        Release();
        break;
    }
}
