#pragma once
// The base form's quick locate: the dialog component qxSearchDialog1 and
// its Chinese texts QxUserIntl1, both owned by the form as designed, with
// the form's four handlers bound to the dialog's events. Language packages
// replace the texts by the names of the two components.

class QObject;
class TFDBGrid;
class TfrmBase;
class TqxSearchDialog;
class TQxUserIntl;

class TBaseQuickLocate {
public:
    explicit TBaseQuickLocate(TfrmBase& Form);

    TqxSearchDialog* Dialog() const { return m_dialog; }
    TQxUserIntl* Texts() const { return m_texts; }
    // Runs the dialog over Grid; the data module fetches nothing on scrolls
    // meanwhile (the search looks at the records it has).
    void Run(TFDBGrid* Grid);

private:
    void BindEvents();

    TfrmBase& m_form;
    TQxUserIntl* m_texts;
    TqxSearchDialog* m_dialog;
};
