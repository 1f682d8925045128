#pragma once
// The value box of the query form's free-text page, following the chosen
// field: a field that the owning screen shows in a data-aware combo box
// lends that box's entries (with a map list, the text shown, a tab and the
// code stored), its style and its map-list setting; a date-like field its
// edit mask; a number its key filter.

#include <QString>
#include <QStringList>

class QComboBox;
class QValidator;
namespace qx {
class DBComboBox;
}

class TQueryValueBox {
public:
    explicit TQueryValueBox(QComboBox* box) : m_box(box) {}

    // Back to a plain typing box: no entries, no mask, no key filter.
    void Reset();
    void CopyEntries(const qx::DBComboBox& source);
    void SetMask(const QString& editMask);
    void SetKeyFilter(QValidator* filter);
    QString Mask() const { return m_mask; }

    // The typed text; the mask's blank text is empty.
    QString Text() const;
    // What a condition compares: the code of the chosen entry, else the text.
    QString Value() const;

private:
    QComboBox* m_box;
    QStringList m_values;  // the code stored for each entry
    QString m_mask;
};
