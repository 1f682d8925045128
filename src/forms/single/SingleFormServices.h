#pragma once
// What every collaborator of the single-table form asks of it: the form's
// window (parent, owner and the place its parts are found by name), the
// brokers, the data module and the form's text conversions. Each
// collaborator's header adds the few operations it needs on top; the form
// implements them all, so that no collaborator knows the form's class.

class QString;
class QWidget;
class TBrokers;
class TdmSingle;

class TSingleFormServices {
public:
    virtual QWidget& Window() const = 0;
    // Null before the form was initialised.
    virtual TBrokers* Brokers() const = 0;
    virtual TdmSingle* DataModule() const = 0;
    virtual QString FromDBText(const QString& Text) const = 0;
    virtual QString ToDBText(const QString& Text) const = 0;
    // A text of the language package; Default in the design's code page.
    virtual QString LanguageText(const QString& Section, const QString& Key, const QString& Default) const = 0;

protected:
    ~TSingleFormServices() = default;
};
