#pragma once
// The language controller: opens one language package (a file under the
// installation's "MultiLanguage/<CHS|CHT|ENG>/" folder, or text given
// inline) and hands out the reader that applies it to a form.

#include "lang/LangCommon.h"
#include "lang/LangPackage.h"
#include "lang/LangReader.h"
#include "platform/core/Events.h"

#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>

class TLanguageController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(QStringList ExcludeControls READ ExcludeControls WRITE SetExcludeControls)
    Q_PROPERTY(QStringList Lines READ Lines WRITE SetLines)

public:
    explicit TLanguageController(QObject* owner = nullptr);
    ~TLanguageController() override;

    // True while a package with a document element is open.
    bool Active() const;
    // Opening raises LanguageControllerError when the package cannot be
    // read or parsed; the controller then stays closed.
    void SetActive(bool active);

    QString FileName() const { return m_fileName; }
    QStringList ExcludeControls() const { return m_excludeControls; }
    void SetExcludeControls(const QStringList& names);
    // Package text given inline instead of a file.
    QStringList Lines() const { return m_lines; }
    void SetLines(const QStringList& lines);

    // The reader of the open package; raises LanguageControllerError
    // "No active LanguageController!" when none is open.
    TLangReader& Reader();

    // While a form is being built, Active is only remembered; Loaded
    // applies it.
    void BeginLoading() { m_loading = true; }
    void Loaded();

    qx::NotifyEvent BeforeOpen;
    qx::NotifyEvent AfterOpen;
    qx::NotifyEvent BeforeClose;
    qx::NotifyEvent AfterClose;
    TLoadComponentEvent BeforeLoadComponent;
    TLoadComponentEvent AfterLoadComponent;

protected:
    void SetFileName(const QString& fileName);
    void ClearLinesQuietly() { m_lines.clear(); }

private:
    void open();
    void close();

    std::unique_ptr<pugi::xml_document> m_document;
    std::unique_ptr<TLangReader> m_reader;
    QString m_fileName;
    QStringList m_lines;
    QStringList m_excludeControls;
    bool m_loading = false;
    bool m_activeWhenLoaded = false;
};

class TQxLangController : public TLanguageController {
    Q_OBJECT
    Q_PROPERTY(QString LangPackageName READ LangPackageName WRITE SetLangPackageName)

public:
    explicit TQxLangController(QObject* owner = nullptr, TDesignType designType = dtClient);

    TDesignType DesignType() const { return m_designType; }
    void SetDesignType(TDesignType designType);

    QString LangPackageName() const { return m_packageName; }
    // A new name points the controller at that package's file and closes it.
    void SetLangPackageName(const QString& name);

    // The installation folder and interface code page the package paths are
    // built from; read from the host configuration of the design type on
    // first use unless given here.
    TLangHost Host();
    void SetHost(const TLangHost& host) { m_host = host; }

private:
    TDesignType m_designType;
    QString m_packageName;
    std::optional<TLangHost> m_host;
};

// The message text `msgId` of a package ("//<msgId>/@Msg"), or defaultText
// when the package is missing, cannot be parsed or has no such message.
// Never raises.
QString GetLangMsg(TDesignType designType, const QString& packageName, const QString& msgId,
                   const QString& defaultText);
QString GetLangMsg(const TLangHost& host, const QString& packageName, const QString& msgId, const QString& defaultText);

// The class names whose packages translate target, most basic first: its
// own class and its ancestors up to the first class of the platform (a Qt
// class) or the first class named in stopBefore. With wholeChain false,
// only target's own class.
QStringList LanguageClassChain(const QObject* target, bool wholeChain, const QStringList& stopBefore = {});

// Applies the package of every class of the chain that has one, in order,
// so that a derived class's package overrides its ancestors'. A package
// that cannot be parsed raises LanguageControllerError naming it; the
// packages before it have then been applied.
void ApplyLanguageChain(TQxLangController& controller, QObject* target, bool wholeChain,
                        const QStringList& stopBefore = {});
