#pragma once
// The attachments of the single-table form's records, kept by the
// attachment server ("AnnexC.Class1"): the record key (the data module's key
// values joined by "||"), the window of the current record's files, and the
// keys of the program's records that have any.
//
// A deleted record's attachments go on the server, in the transaction that
// deletes the record; Forget only drops its key here.

#include <QString>
#include <QStringList>

class TfrmSingle;

class TSingleAttachments {
public:
    explicit TSingleAttachments(TfrmSingle& Form);

    // The current record's key; while adding, the numbered key field gives
    // the form's FNewRecordKey.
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

private:
    TfrmSingle& m_form;
    QStringList m_keys;  // sorted
};
