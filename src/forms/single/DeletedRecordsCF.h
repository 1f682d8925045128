#pragma once
// TfrmDeletedRecords (已删除记录): the records of the program deleted in a
// period the user enters in the screen's date format, newest first (when,
// who, the record's key). The user may pick one to restore as a new record;
// the screen does the restoring.

#include "forms/dialogs/QXDialogCF.h"

#include <QList>
#include <QStringList>

#include <functional>

class QLineEdit;
class QTreeWidget;
class TDialogButton;
class TDialogLabel;

struct TDeletedRecordRow {
    QString at;  // server time, "yyyy-MM-dd HH:mm:ss"
    QString user;
    QStringList keyTexts;  // as the screen shows the key fields
};

class TfrmDeletedRecords : public TfrmQXDialog {
    Q_OBJECT

public:
    explicit TfrmDeletedRecords(QObject* Owner = nullptr);

    TDialogLabel* lblFrom = nullptr;
    QLineEdit* edFrom = nullptr;
    TDialogLabel* lblTo = nullptr;
    QLineEdit* edTo = nullptr;
    TDialogButton* btnFind = nullptr;
    QTreeWidget* lvRecords = nullptr;
    TDialogButton* btnRestore = nullptr;
    TDialogButton* btnClose = nullptr;

    // The records deleted from FromDate to ToDate ("yyyyMMdd", empty for
    // open); raises when the server refuses.
    using TFind = std::function<QList<TDeletedRecordRow>(const QString& FromDate, const QString& ToDate)>;
    // The key fields' labels title the columns after when and who; Find
    // lists the records, first over the period given ("yyyyMMdd").
    void Prepare(const QStringList& KeyLabels, TFind Find, const QString& FromDate, const QString& ToDate,
                 bool RestoreAllowed);
    // The record chosen for restoring (after ShowModal gave mrOk); -1 for none.
    int ChosenRecord() const { return m_chosen; }
    int CurrentRecord() const;

    Q_INVOKABLE void btnFindClick(QObject* Sender);
    Q_INVOKABLE void btnRestoreClick(QObject* Sender);

protected:
    void FormCreate(QObject* Sender) override;

private:
    void CreateControls();
    void ShowRecords(const QList<TDeletedRecordRow>& Rows);
    void UpdateRestore();
    QString DateEntry(const QString& Compact) const;

    TFind m_find;
    QStringList m_keyLabels;
    bool m_restoreAllowed = false;
    int m_chosen = -1;
};
