#pragma once
// The attachments of the single-table form's records, kept by the
// attachment server ("AnnexC.Class1"): the record key (the data module's key
// values joined by "||"), the window of the current record's files, and the
// keys of the program's records that have any.
//
// A deleted record's attachments go on the server, in the transaction that
// deletes the record; Forget only drops its key here.

#include "forms/single/SingleFormServices.h"

#include <QString>
#include <QStringList>

// What the attachments ask of the form.
class TSingleAttachmentsHost : public virtual TSingleFormServices {
public:
    // Whether the host turned attachments on for this screen.
    virtual bool AttachmentsOn() const = 0;
    // The form state (fsBrowse, fsChange, fsAdd of CommandStates.h).
    virtual quint8 FormState() const = 0;
    // The number a record being added will be saved under.
    virtual QString NewRecordKey() const = 0;
    virtual QString ProgramCode() const = 0;

protected:
    ~TSingleAttachmentsHost() = default;
};

class TSingleAttachments {
public:
    explicit TSingleAttachments(TSingleAttachmentsHost& Form);

    // The current record's key; while adding, the numbered key field gives
    // the form's new record key.
    QString RecordKey() const;
    // Whether the window may open now: attachments on, not adding, and a
    // record being changed or shown.
    bool CanOpen() const;
    // Opens the attachment window of the current record, modal to the form.
    void Open();
    // The program's record keys with attachments; a failed read leaves none.
    void LoadKeys();
    bool Has() const;
    void Forget(const QString& Key);
    // The key of the record whose attachments were opened last.
    QString OpenKey() const { return m_openKey; }

private:
    TSingleAttachmentsHost& m_form;
    QStringList m_keys;  // sorted
    QString m_openKey;
};
