#pragma once
// Routines of the radical data module that other parts of the framework
// call directly: the second half of the FLAG protocol (finalising the
// counters before an apply), applying a dataset's changes, suspending a dataset's events for a walk over its records,
// and the file properties sheet.

#include "platform/dataset/ClientDataSet.h"

#include <QList>
#include <QPair>
#include <QString>

class TBrokers;

// True when the current record was stamped since the last apply, so that
// stamping it again would count one change twice: its FLAG is negative, it
// is a new record not yet applied, or its FLAG differs from the value the
// server last confirmed (a change of FLAG 999 stores 0, which no sign can
// mark).
bool StampedSinceLastApply(const qx::ClientDataSet& DataSet);

// Makes every negative FLAG positive before an apply: of the current record
// (and, with AllRecords, of every other record changed since the last
// apply, so that no negative counter ever reaches the server). Nested
// datasets are walked whole. True for a nil dataset.
bool FinalizeFlags(qx::ClientDataSet* DataSet, bool AllRecords);

// FinalizeFlags, post, apply with no error tolerated. True when the server
// took every change. Errors are written to the alert log ("Class
// knlRadical-311") and raised again.
bool ApplyDataSetChanges(TBrokers* Brokers, qx::ClientDataSet* DataSet);

// The dataset handlers a framework walk must not fire.
struct TSavedDataSetEvents {
    QList<QPair<QString, qx::ClientDataSet::NotifyEvent>> handlers;
};
const QStringList& SuspendedDataSetEventNames();
void SuspendDataSetEvents(qx::ClientDataSet* DataSet, TSavedDataSetEvents& Saved);
void RestoreDataSetEvents(qx::ClientDataSet* DataSet, const TSavedDataSetEvents& Saved);

// Suspends the events for the life of the guard.
class TDataSetEventsSuspension {
public:
    explicit TDataSetEventsSuspension(qx::ClientDataSet* dataSet);
    ~TDataSetEventsSuspension();
    TDataSetEventsSuspension(const TDataSetEventsSuspension&) = delete;
    TDataSetEventsSuspension& operator=(const TDataSetEventsSuspension&) = delete;

private:
    qx::ClientDataSet* m_dataSet;
    TSavedDataSetEvents m_saved;
};

// Disables the dataset's controls for the life of the guard.
class TControlsDisabled {
public:
    explicit TControlsDisabled(qx::ClientDataSet* dataSet);
    ~TControlsDisabled();
    TControlsDisabled(const TControlsDisabled&) = delete;
    TControlsDisabled& operator=(const TControlsDisabled&) = delete;

private:
    qx::ClientDataSet* m_dataSet;
};

// Opens the desktop's properties sheet of a file. False when nothing could
// be shown.
bool ShowFileProperties(const QString& FileName);
