#pragma once
// TfrmRecordMerge (合并修改): the fields that this user and another user
// both changed, each differently, since the record was read. One row per
// field: its label, the value the user started from, the other user's value
// and the user's own, the last two to choose from (the user's is chosen
// first). Buttons take every field from one side. OK hands the choices
// back; Cancel leaves everything as it was.

#include "data/StaleRecordResolver.h"
#include "forms/framework/QXForm.h"

#include <QList>

#include <optional>

class QButtonGroup;
class QLabel;
class QTableWidget;
class TDialogButton;

class TfrmRecordMerge : public TQXForm {
    Q_OBJECT

public:
    explicit TfrmRecordMerge(QWidget* Owner);
    ~TfrmRecordMerge() override;

    QLabel* lblRecord = nullptr;
    QTableWidget* gdConflicts = nullptr;
    TDialogButton* btnAllMine = nullptr;
    TDialogButton* btnAllTheirs = nullptr;
    TDialogButton* BBOK = nullptr;
    TDialogButton* BBCancel = nullptr;

    // Fills the rows of the record's conflicts.
    void SetRecord(const TStaleRecord& Record);
    // Shows the dialog modally; the side chosen for each conflict, in
    // order, or none when cancelled.
    std::optional<QList<qx::MergeSide>> Execute();
    QList<qx::MergeSide> Chosen() const;
    void ChooseAll(qx::MergeSide Side);

protected:
    void FormCreate(QObject* Sender) override;

private:
    QString Text(const char* Key, const char* Design);
    void AddRow(int Row, const TStaleConflict& Conflict);

    QList<QButtonGroup*> m_rows;
};

TfrmRecordMerge* CreateRecordMergeForm(QWidget* Form, const TStaleRecord& Record);
