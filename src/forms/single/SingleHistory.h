#pragma once
// The change history of the single-table form's records: the window of the
// current record's versions (变更记录) with the restoring of one of them,
// and the window of the program's deleted records (已删除记录) with the
// restoring of one as a new record. The application server keeps the
// history and judges who may read it; a restore only fills the record in
// change or add state, so that saving goes through the normal apply
// (rights, required fields, key checks, stale check, audit fields).

#include "forms/single/RecordHistory.h"
#include "forms/single/SingleFormServices.h"

#include <QList>
#include <QStringList>

namespace qx {
class Field;
}

// What the history asks of the form.
class TSingleHistoryHost : public virtual TSingleFormServices {
public:
    // Whether the user may change the current record, or add one, now.
    virtual bool MayChangeRecord() const = 0;
    virtual bool MayAddRecord() const = 0;
    // The form's change and add commands; false when they did not start.
    virtual bool BeginChange() = 0;
    virtual bool BeginAdd() = 0;
    // Gives up the change or addition begun, asking nothing.
    virtual void CancelEditing() = 0;
    // The text the browse grid shows for Field holding Value.
    virtual QString GridText(const qx::Field& Field, const qx::Variant& Value) const = 0;

protected:
    ~TSingleHistoryHost() = default;
};

class TSingleHistory {
public:
    explicit TSingleHistory(TSingleHistoryHost& Form);

    // Opens the window over the current record; a version chosen there is
    // put into the record in change state.
    void ShowRecordHistory();
    // Opens the window of deleted records; one chosen there becomes a new
    // record in add state.
    void ShowDeletedRecords();

    // How many days back the deleted records' period starts.
    static constexpr int kDeletedPeriodDays = 30;

private:
    QStringList KeyFields() const;
    QList<TRecordVersion> FetchHistory() const;
    QList<TDeletedRecord> FetchDeleted(const QString& FromDate, const QString& ToDate) const;
    qx::Variant CallServer(const QString& Method, const QList<qx::Variant>& Arguments) const;
    // A value as the grid shows it, in the interface's script.
    QString ShownValue(const QString& FieldName, const qx::Variant& Value) const;
    QString FieldLabel(const QString& FieldName) const;
    // The fields a restore may set: in the dataset, no audit field, and no
    // key field unless the record is new.
    bool IsRestoredField(const QString& FieldName, bool NewRecord) const;
    void RestoreVersion(const QList<TRecordVersion>& Versions, int Index);
    void RestoreDeleted(const TDeletedRecord& Record);
    // Writes the values into the record begun; on a refusal the record is
    // given up and the refusal passes on.
    void FillRecord(const QMap<QString, qx::Variant>& Values, bool NewRecord);

    TSingleHistoryHost& m_form;
};
