#pragma once
// The user-defined fields of the single-table form: the page tbsUDF with
// its edits (UDF01…UDF12, UDF51…UDF62) and combo boxes (UDF01…UDF12),
// bound to the fields the main dataset has and labelled from the table's
// label definitions (ADMMD); and the computed fields, whose definitions it
// reads from the server (ADMTK/ADMTL) and recomputes whenever one of their
// related fields changes.

#include "data/UDFFields.h"
#include "forms/single/SingleFormServices.h"
#include "platform/core/Variant.h"

#include <QList>
#include <QSet>
#include <QString>

class QWidget;
class TMT_Doc;
struct TLookupRequest;
namespace qx {
class Field;
}

// What the user-defined fields ask of the form.
class TSingleUDFHost : public virtual TSingleFormServices {
public:
    // The page the edits and combo boxes sit on.
    virtual QWidget* UserFieldPage() const = 0;
    // The field of the main dataset a definition's reference names.
    virtual qx::Field* FieldOfReference(const QString& Text) = 0;
    // A related field changed: the computed fields follow.
    virtual void UpdateUserFields(qx::Field* Field) = 0;
    virtual TMT_Doc* UserSettings() = 0;
    // The user's phrases for the field's text.
    virtual void FillPhrase(qx::Field* Field) = 0;
    virtual QList<QList<qx::Variant>> LookupRows(const TLookupRequest& Request) = 0;
    virtual QString SystemCodePage() const = 0;
    virtual QString UICodePage() const = 0;

protected:
    ~TSingleUDFHost() = default;
};

class TSingleUDF {
public:
    explicit TSingleUDF(TSingleUDFHost& Form);
    // Gives the hooked fields their own change handlers back.
    ~TSingleUDF();

    // The page's edits and combo boxes, hidden until they are bound.
    void CreateControls();
    // Binds every edit (and combo box) whose field the main dataset has and
    // gives it its label; reads the definitions of fields computed without
    // related fields once the data is open.
    void SetupControls();
    // The page is worth showing: fields are bound and the program labels
    // or computes some of them.
    bool HasPage() const { return m_boundFields > 0 && (m_labelled || !m_hooked.IsEmpty() || !m_plain.IsEmpty()); }

    // The definitions of a program and kind; RelatedMode "Y" those with
    // related fields, "N" those without, anything else all. None when the
    // server fails.
    TUDFFields Load(const QString& ProgramID, const QString& Kind, const QString& RelatedMode) const;
    // Loads the definitions with related fields and listens to the related
    // fields' changes (their own handlers still run first).
    void Hook(const QString& ProgramID, const QString& Kind);
    // The definitions without related fields, as read by SetupControls.
    const TUDFFields& WithoutRelatedFields() const { return m_plain; }

    // Recomputes, in definition order, the fields computed from Field.
    void Recompute(qx::Field* Field);

    // The look-ups the user settings give the page's edits: the edit's
    // component settings "RefFileID" (the look-up's table, or "Custom" for
    // the user's phrases), "RefCondID" (its query, "01" when none),
    // "RefFieldID" (the answer column, from 1, that the edit's field takes),
    // and "F2Field" with "F2FieldID" (further fields of the record and
    // their answer columns, comma-separated). Edits with a look-up get the
    // hint "[F2]".
    void SetupLookupHints();
    // F2 in one of the page's edits: runs its look-up while the record is
    // being edited. False when the control is no such edit or has none.
    bool LookUp(QWidget* Control);

    // The fields of cdsMain that the form's writable combo boxes (the
    // page's own aside) edit, as a required-field list ("cdsMain:A,B"):
    // empty unless the system or the interface code page is not "936".
    QString RequiredComboFields() const;

private:
    void Unhook();
    // The edit's look-up table from the user settings; empty for none.
    QString LookupTable(const QString& EditName) const;
    QString LookupSetting(const QString& EditName, const char* Name) const;
    void FillFromLookup(qx::Field& Field, const QString& EditName, const QString& Caption);
    QList<QStringList> FetchLabels() const;
    // The label of a field: the table's (its name in the interface's
    // language), else the numbered default.
    QString LabelOf(const QList<QStringList>& Labels, const QString& FieldName, int Number);

    TSingleUDFHost& m_form;
    TUDFFields m_hooked;
    TUDFFields m_plain;
    QSet<const qx::Field*> m_recomputing;  // breaks cycles of definitions
    int m_boundFields = 0;
    bool m_labelled = false;
};
