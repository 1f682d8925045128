/*
 * Manages one language package. SetActive opens or closes the parsed document and its reader, but
 * while the owner is loading it only records the wish until Loaded. Opening prefers the inline
 * Lines over FileName, and it copies the exclusions and component events into a fresh reader.
 * TQxLangController derives the file name from a package name and a host that is resolved lazily.
 * The free functions read a single message without a controller, or apply the packages of a class
 * chain in order.
 */
#include "lang/LanguageController.h"

#include "platform/core/Component.h"

#include <QFileInfo>
#include <QMetaObject>

TLanguageController::TLanguageController(QObject* owner) : QObject(nullptr)
{
    // The QObject parent stays null; an owner is attached only through qx::setOwner, and only when
    // one is given.
    if (owner) qx::setOwner(this, owner);
}

TLanguageController::~TLanguageController() = default;

bool TLanguageController::Active() const
{
    // A parsed document without a root element counts as closed.
    return m_document && m_document->document_element();
}

void TLanguageController::SetActive(bool active)
{
    // Only the last value set during loading is kept.
    if (m_loading) {
        m_activeWhenLoaded = active;
        return;
    }
    // Asking for the current state does nothing, so SetActive(true) on an open package does not
    // reread it.
    if (active == Active()) return;
    if (active)
        open();
    else
        close();
}

void TLanguageController::Loaded()
{
    // Cleared first; otherwise the SetActive below would only store the value again.
    m_loading = false;
    SetActive(m_activeWhenLoaded);
}

void TLanguageController::open()
{
    if (BeforeOpen) BeforeOpen(this);
    // The reader is dropped before the document it refers to.
    m_reader.reset();
    m_document.reset();
    auto document = std::make_unique<pugi::xml_document>();
    const QString text = m_lines.join(QLatin1Char('\n'));
    // Inline text wins when it has any non-space character; lines of only whitespace fall back to
    // the file.
    if (!text.trimmed().isEmpty()) {
        LoadPackageText(*document, text);
    } else {
        // Only an empty file name raises here, so the message names no file; a missing or broken
        // file is left to LoadPackageFile.
        if (m_fileName.isEmpty()) throw LanguageControllerError(QStringLiteral("Cannot Find File %1!").arg(m_fileName));
        LoadPackageFile(*document, m_fileName);
    }
    // The document is kept only after parsing succeeds, so an exception leaves the controller
    // closed with both members reset.
    m_document = std::move(document);
    m_reader = std::make_unique<TLangReader>(*m_document);
    // The reader copies the events when it is opened; a later change to them reaches a reader only
    // at the next open, whereas exclusions are also updated by SetExcludeControls.
    m_reader->ExcludeControls = m_excludeControls;
    m_reader->BeforeLoadComponent = BeforeLoadComponent;
    m_reader->AfterLoadComponent = AfterLoadComponent;
    if (AfterOpen) AfterOpen(this);
}

void TLanguageController::close()
{
    if (BeforeClose) BeforeClose(this);
    m_reader.reset();
    m_document.reset();
    if (AfterClose) AfterClose(this);
}

void TLanguageController::SetExcludeControls(const QStringList& names)
{
    m_excludeControls = names;
    if (m_reader) m_reader->ExcludeControls = m_excludeControls;
}

void TLanguageController::SetLines(const QStringList& lines)
{
    m_lines = lines;
    if (m_loading) return;
    // The lines are joined without a separator, so a list of empty strings keeps the file name.
    if (!m_lines.join(QString()).isEmpty()) m_fileName.clear();
    SetActive(false);
}

void TLanguageController::SetFileName(const QString& fileName)
{
    m_fileName = fileName;
    if (!m_loading) SetActive(false);
}

TLangReader& TLanguageController::Reader()
{
    if (!Active() || !m_reader) throw LanguageControllerError(QStringLiteral("No active LanguageController!"));
    return *m_reader;
}

TQxLangController::TQxLangController(QObject* owner, TDesignType designType)
    : TLanguageController(owner), m_designType(designType)
{}

void TQxLangController::SetDesignType(TDesignType designType)
{
    if (designType == m_designType) return;
    m_designType = designType;
    // Forgetting the host makes the next Host() read the new design type, which also discards a
    // host given by SetHost.
    m_host.reset();
}

TLangHost TQxLangController::Host()
{
    if (!m_host) m_host = LangHostFor(m_designType);
    return *m_host;
}

void TQxLangController::SetLangPackageName(const QString& name)
{
    if (name == m_packageName) return;
    m_packageName = name;
    // The inline lines are dropped so the new file is what opens.
    ClearLinesQuietly();
    SetFileName(LanguagePackageFileName(Host(), name));
    // Outside loading, SetFileName has already closed the package; during loading, this records
    // that it should be closed when loading ends.
    SetActive(false);
}

QString GetLangMsg(const TLangHost& host, const QString& packageName, const QString& msgId, const QString& defaultText)
{
    const QString fileName = LanguagePackageFileName(host, packageName);
    // A missing file returns the default without parsing anything.
    if (!QFileInfo(fileName).isFile()) return defaultText;
    try {
        pugi::xml_document document;
        LoadPackageFile(document, fileName);
        QString text;
        return FindPackageAttribute(document, msgId, QStringLiteral("Msg"), text) ? text : defaultText;
    } catch (const std::exception&) {
        return defaultText;
    }
}

QString GetLangMsg(TDesignType designType, const QString& packageName, const QString& msgId, const QString& defaultText)
{
    try {
        return GetLangMsg(LangHostFor(designType), packageName, msgId, defaultText);
    } catch (const std::exception&) {
        return defaultText;
    }
}

QStringList LanguageClassChain(const QObject* target, bool wholeChain, const QStringList& stopBefore)
{
    const QMetaObject* meta = target->metaObject();
    // Here the own class is returned even if it is a Qt class or is listed in stopBefore.
    if (!wholeChain) return {QString::fromLatin1(meta->className())};
    QStringList chain;
    for (; meta; meta = meta->superClass()) {
        const QString name = QString::fromLatin1(meta->className());
        // Qt's own classes stand for the platform's form and component
        // classes, where the chain ends.
        if (name.startsWith(QLatin1Char('Q')) || stopBefore.contains(name)) break;
        chain.prepend(name);
    }
    return chain;
}

void ApplyLanguageChain(TQxLangController& controller, QObject* target, bool wholeChain, const QStringList& stopBefore)
{
    for (const QString& className : LanguageClassChain(target, wholeChain, stopBefore)) {
        controller.SetLangPackageName(className);
        // A class without a package file is skipped, although SetLangPackageName has already
        // closed the controller.
        if (!QFileInfo(controller.FileName()).isFile()) continue;
        controller.SetActive(true);
        // The controller was closed by the name change and was just reopened, so Reader cannot
        // raise here; Read applies the package to target and what it owns.
        controller.Reader().Read(target);
    }
}
