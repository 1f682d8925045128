#pragma once
// TfrmRecordHistory (变更记录): the versions of one record, newest first
// (when, who, the operation), and for the chosen version the fields it
// changed with the value before and after, as the screen shows them. The
// user may pick a version to restore; the screen does the restoring.

#include "forms/dialogs/QXDialogCF.h"

#include <QList>
#include <QString>

#include <functional>

class QTreeWidget;
class TDialogButton;
class TDialogLabel;

// One changed field as the window shows it: label and texts prepared.
struct THistoryChangeRow {
    QString label;
    QString oldText;
    QString newText;
};

struct THistoryVersionRow {
    QString at;  // server time, "yyyy-MM-dd HH:mm:ss"
    QString user;
    QChar operation;  // 'I', 'U' or 'D'
    bool restorable = false;
    int changeCount = 0;
};

class TfrmRecordHistory : public TfrmQXDialog {
    Q_OBJECT

public:
    explicit TfrmRecordHistory(QObject* Owner = nullptr);

    TDialogLabel* lblVersions = nullptr;
    QTreeWidget* lvVersions = nullptr;
    TDialogLabel* lblChanges = nullptr;
    QTreeWidget* lvChanges = nullptr;
    TDialogButton* btnRestore = nullptr;
    TDialogButton* btnClose = nullptr;

    // The changed fields of one version, made when the version is chosen (a
    // long history is listed without formatting every value of it).
    using TChangesOf = std::function<QList<THistoryChangeRow>(int Version)>;
    // The versions to show; restoring is offered only when RestoreAllowed
    // (the user may change the record now) and the version is restorable.
    void SetVersions(const QList<THistoryVersionRow>& Versions, TChangesOf ChangesOf, bool RestoreAllowed);
    // The version chosen for restoring (after ShowModal gave mrOk); -1 for none.
    int ChosenVersion() const { return m_chosen; }
    // The version whose changes show.
    int CurrentVersion() const;

    Q_INVOKABLE void btnRestoreClick(QObject* Sender);

protected:
    void FormCreate(QObject* Sender) override;

private:
    void CreateControls();
    void ShowChanges();
    QString OperationText(QChar Operation);

    QList<THistoryVersionRow> m_versions;
    TChangesOf m_changesOf;
    bool m_restoreAllowed = false;
    int m_chosen = -1;
};
