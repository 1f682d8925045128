#pragma once
// What a data module needs of the form that owns it, and no more: the
// form's code-page conversion of texts, its language texts, its state and
// its record checks. The radical form implements this; a data module finds
// it through its owner, and tests give it a small stand-in, so the data
// modules need no screen.

#include <QString>

namespace qx {
class ClientDataSet;
}

class TDataModuleHost {
public:
    virtual ~TDataModuleHost() = default;

    // Database text for display (the form's output conversion).
    virtual QString OutputText(const QString& text) const { return text; }
    // Entered text for the database (the form's input conversion).
    virtual QString InputText(const QString& text) const { return text; }
    // A text of the language files, or the default.
    virtual QString LanguageText(const QString& section, const QString& key, const QString& defaultText) const
    {
        return defaultText;
    }
    // 0 browse, 1 change, 2 add.
    virtual int FormState() const { return 0; }
    // False when a required field of the dataset is empty; the form has
    // then told the user which.
    virtual bool CheckRequiredFields(qx::ClientDataSet& dataSet) { return true; }
    // The current record of the main dataset changed.
    virtual void RecordChanged() {}
    // A notice about the connection to the application server, for the
    // status bar (another server took over).
    virtual void ConnectionNotice(const QString& text) {}
};
