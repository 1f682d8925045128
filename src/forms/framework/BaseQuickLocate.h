#pragma once
// The base form's quick locate: the dialog component qxSearchDialog1 and
// its Chinese texts QxUserIntl1, both owned by the form as designed, with
// the form's four handlers bound to the dialog's events. Language packages
// replace the texts by the names of the two components.

class QObject;
class QString;
class TdmBase;
class TFDBGrid;
class TqxSearchDialog;
class TQxUserIntl;

// The form's handlers of the dialog's events and its data module.
class TQuickLocateHost {
public:
    virtual void qxSearchDialog1BeforeSearch(QObject* Sender, const QString& SearchText, bool& Allow) = 0;
    virtual void qxSearchDialog1AfterSearch(QObject* Sender, const QString& SearchText, bool Found) = 0;
    virtual void qxSearchDialog1InitDialog(QObject* Sender) = 0;
    virtual void qxSearchDialog1SelectField(QObject* Sender, const QString& FieldName) = 0;
    virtual TdmBase* BaseDataModule() const = 0;

protected:
    ~TQuickLocateHost() = default;
};

class TBaseQuickLocate {
public:
    // The components are owned by Owner (the form) and report to Host.
    TBaseQuickLocate(QObject& Owner, TQuickLocateHost& Host);

    // The design texts of the two messages; "%s" for the searched text.
    static QString SearchedTextBlank();
    static QString SearchedTextNotFound();

    TqxSearchDialog* Dialog() const { return m_dialog; }
    TQxUserIntl* Texts() const { return m_texts; }
    // Runs the dialog over Grid; the data module fetches nothing on scrolls
    // meanwhile (the search looks at the records it has).
    void Run(TFDBGrid* Grid);

private:
    void BindEvents();

    TQuickLocateHost& m_form;
    TQxUserIntl* m_texts;
    TqxSearchDialog* m_dialog;
};
